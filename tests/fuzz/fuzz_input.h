#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

// Shared pieces of the fuzz targets: turning libFuzzer's bytes into the inputs the product sees.

// A property of the code under test that does not hold: a finding like a sanitizer report.
#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            fprintf(stderr, "FUZZ_CHECK failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            abort();                                                                            \
        }                                                                                       \
    } while (0)

// Reads the input front to back; past the end everything is empty or zero.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Up to `count` bytes.
    std::string Bytes(size_t count) {
        if (count > m_size - m_at) count = m_size - m_at;
        std::string bytes(reinterpret_cast<const char*>(m_data + m_at), count);
        m_at += count;
        return bytes;
    }
    std::string Rest() { return Bytes(m_size - m_at); }
    // A length byte, then up to that many bytes or UTF-16 units: one of several texts of an input.
    std::string Text() { return Bytes(Byte()); }
    std::wstring Utf16Text() {
        std::wstring text;
        for (size_t units = Byte(); units > 0 && m_size - m_at >= 2; --units) text.push_back(Utf16Unit());
        return text;
    }
    // The rest as UTF-16 code units (little-endian pairs), as Windows hands wide texts over: any unit,
    // lone surrogates and zeros included.
    std::wstring RestAsUtf16() {
        std::wstring text;
        while (m_size - m_at >= 2) text.push_back(Utf16Unit());
        return text;
    }

private:
    wchar_t Utf16Unit() {
        wchar_t unit = wchar_t(m_data[m_at] | (m_data[m_at + 1] << 8));
        m_at += 2;
        return unit;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};
