// POSIX local calendar conversion behind Platform.h.
#include <time.h>

#include "engine/services/Platform.h"

namespace ember::platform {

bool ToLocalDate(std::time_t moment, CalendarDate& out) {
    // The time zone may change while the game runs (travel, settings); re-read it.
    ::tzset();
    struct tm local {};
    if (!::localtime_r(&moment, &local)) return false;
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    return true;
}

}  // namespace ember::platform
