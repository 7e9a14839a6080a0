// DES text cipher: any text under any key gives either nothing or bounded multi-line Base64 of the
// padded text's length.
#include <string>

#include "base/cipher.h"
#include "base/digest.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::string key = in.Bytes(in.Byte() % 16);
    const std::string text = in.Rest();

    std::string base64 = "untouched";
    const bool encrypted = DesEncryptBytes(text, key, &base64);
    const size_t cipherBytes = (text.size() / 8 + 1) * 8;
    if (!encrypted) {
        FUZZ_CHECK(base64 == "untouched");
        FUZZ_CHECK(text.empty() || key.size() < 8 || cipherBytes > 1024 || Base64LinesEstimate(cipherBytes) > 1024);
        return 0;
    }
    FUZZ_CHECK(!text.empty() && key.size() >= 8 && base64.size() <= 1024);
    std::string joined, decoded;
    for (char c : base64)
        if (c != '\r' && c != '\n') joined += c;
    FUZZ_CHECK(Base64Decode(joined, &decoded) && decoded.size() == cipherBytes);
    return 0;
}
