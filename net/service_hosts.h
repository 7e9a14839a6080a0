#pragma once

// The hosts of the four web services ("host" or "host:port"), fixed when the program is built.
namespace ServiceHosts {
const wchar_t* Statistics();
const wchar_t* WebService();
const wchar_t* Feedback();
const wchar_t* Activity();
}  // namespace ServiceHosts
