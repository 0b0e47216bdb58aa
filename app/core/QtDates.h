#pragma once
// Dates between Qt and the platform's SystemTime parts.
#include <QDate>
#include <QTime>

#include "platform/LocalTime.h"

// The date and time of day as parts: the day of the week from Sunday (0),
// no milliseconds. Without a time, the day's start.
platform::SystemTime SystemTimeOf(const QDate& date, const QTime& time = QTime(0, 0));
