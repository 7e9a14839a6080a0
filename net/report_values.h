#pragma once
#include <string>

// Values that every report carries, read the same way by each service client.

// The fixed file version of the running executable (GetFixedFileVersionText, base/sysinfo.h).
std::wstring OwnFileVersion();
// The channel value: "pid" of HKCU\Software\OrbWallPaper as read into a 260-byte buffer; empty when absent.
std::wstring ReadChannelValue();
// The machine identifiers (at most 260 characters); empty when they cannot be computed.
std::wstring MachineIdText();
std::wstring MachineId2Text();
