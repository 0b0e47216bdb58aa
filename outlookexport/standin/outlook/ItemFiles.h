#pragma once
// What the stand-in's SaveAs writes, in the system code page with CR LF line
// ends (the bytes of the file).
// - A contact as vCard 2.1 (format 6): N, FN, ORG, TITLE, the four TEL
//   lines, ADR;WORK and ADR;HOME with all seven components, URL, the EMAIL
//   lines and REV (the last modification in UTC). Values are plain, their
//   line breaks made blanks; a line whose values are all empty is left out.
// - An appointment as vCalendar 1.0 (format 7): DTSTART and DTEND in UTC
//   ("Z"), LOCATION, DESCRIPTION (the Body) and SUMMARY quoted-printable
//   (only "=" and control bytes escaped, soft line breaks keeping lines to 76
//   characters), and PRIORITY after the Importance.
// Local times become UTC by the zone's base bias, without daylight saving.
#include <string>

#include "outlookexport/standin/outlook/OutlookStore.h"

namespace outlookstandin {

std::string contactVCard(const PropertyFile& contact);
std::string appointmentVCalendar(const PropertyFile& appointment);

// A property's local date-time ("yyyy-mm-dd hh:mm:ss") as an OLE date; raises
// EOleSysError for any other text.
double localDate(const std::string& text);

}  // namespace outlookstandin
