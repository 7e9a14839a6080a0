// Blowfish text cipher: deciphering any text under any key, and the round trip of any bytes.
#include <string>

#include "base/cipher.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::string key = in.Bytes(in.Byte() % 80);  // beyond the 72 bytes that count
    const std::string text = in.Rest();

    std::string bytes;
    if (BlowfishDecrypt(text, key, &bytes)) FUZZ_CHECK(bytes.size() % 8 == 0);

    std::string base64;
    if (!BlowfishEncrypt(text, key, &base64)) {
        FUZZ_CHECK(text.empty());
        return 0;
    }
    FUZZ_CHECK(BlowfishDecrypt(base64, key, &bytes));
    FUZZ_CHECK(bytes.size() == (text.size() + 7) / 8 * 8);
    FUZZ_CHECK(bytes.compare(0, text.size(), text) == 0);
    FUZZ_CHECK(bytes.find_first_not_of('\0', text.size()) == std::string::npos);
    return 0;
}
