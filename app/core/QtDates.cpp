/*
 * Maps Qt's weekday (Monday 1 to Sunday 7) to Sunday 0 by taking it modulo 7.
 */
#include "app/core/QtDates.h"

platform::SystemTime SystemTimeOf(const QDate& date, const QTime& time) {
  return {date.year(), date.month(), date.dayOfWeek() % 7, date.day(), time.hour(), time.minute(), time.second(), 0};
}
