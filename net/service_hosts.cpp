#include "net/service_hosts.h"

namespace ServiceHosts {
const wchar_t* Statistics() { return KORVEL_HOST_STATISTICS; }
const wchar_t* WebService() { return KORVEL_HOST_WEBSERVICE; }
const wchar_t* Feedback() { return KORVEL_HOST_FEEDBACK; }
const wchar_t* Activity() { return KORVEL_HOST_ACTIVITY; }
}  // namespace ServiceHosts
