#pragma once
#include <string>

// Values that every report carries, read the same way by each service client.

// "%d.%d.%d.%d" of the file's fixed version; empty when the file has no version resource or one
// larger than 16383 bytes.
std::wstring ReportFileVersion(const std::wstring& path);
// The file version of the running executable.
std::wstring OwnFileVersion();
// The channel value: "pid" of HKCU\Software\OrbWallPaper as read into a 260-byte buffer; empty when absent.
std::wstring ReadChannelValue();
// The machine identifiers (at most 260 characters); empty when they cannot be computed.
std::wstring MachineIdText();
std::wstring MachineId2Text();
