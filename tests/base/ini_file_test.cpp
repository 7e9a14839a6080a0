#include <gtest/gtest.h>

#include <string>

#include "base/ini_file.h"
#include "tests/harness/testing.h"

using testing_support::ReadFileBytes;
using testing_support::ScratchDir;
using testing_support::WriteFileBytes;

namespace {

constexpr char kMissing[] = "<missing>";

// UTF-16LE bytes of an ASCII text.
std::string Utf16(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

// A literal's bytes, nulls included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

struct IniCase {
    const char* name;
    std::string before;  // kMissing: no file
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
    std::string after;
};

// Only the key's line changes, or the lines the value needs are added: comments, blank lines, other
// keys, line ends and the encoding stay as they were.
TEST(IniFileTest, WritesTheKeyAndKeepsEveryOtherByte) {
    const IniCase cases[] = {
        {"new file", kMissing, L"auto_run", L"open", L"1", "[auto_run]\r\nopen=1\r\n"},
        {"empty file", "", L"auto_run", L"open", L"1", "[auto_run]\r\nopen=1\r\n"},
        {"replace, case and blanks ignored",
         "; settings\r\n[ Auto_Run ]\r\n  Open = 0 \r\nother=x\r\n\r\n[next]\r\nopen=5\r\n", L"auto_run", L"open", L"1",
         "; settings\r\n[ Auto_Run ]\r\nopen=1\r\nother=x\r\n\r\n[next]\r\nopen=5\r\n"},
        {"new key after the section's last line", "[auto_run]\r\nother=x\r\n\r\n[next]\r\na=b\r\n", L"auto_run",
         L"open", L"1", "[auto_run]\r\nother=x\r\nopen=1\r\n\r\n[next]\r\na=b\r\n"},
        {"new key in the last section without a final line end", "[a]\r\nx=1\r\n[auto_run]\r\nother=x", L"auto_run",
         L"open", L"1", "[a]\r\nx=1\r\n[auto_run]\r\nother=x\r\nopen=1\r\n"},
        {"new section after a last line without line end", "[a]\nx=1", L"auto_run", L"open", L"1",
         "[a]\nx=1\r\n[auto_run]\r\nopen=1\r\n"},
        {"line feeds alone are kept", "[auto_run]\nopen=0\nkeep=1\n", L"auto_run", L"open", L"1",
         "[auto_run]\nopen=1\nkeep=1\n"},
        {"keys before the first section and comments do not count", "open=7\r\n[auto_run]\r\n;open=3\r\n", L"auto_run",
         L"open", L"1", "open=7\r\n[auto_run]\r\n;open=3\r\nopen=1\r\n"},
        {"only the first section of the name", "[auto_run]\r\nx=1\r\n[AUTO_RUN]\r\nopen=0\r\n", L"auto_run", L"open",
         L"1", "[auto_run]\r\nx=1\r\nopen=1\r\n[AUTO_RUN]\r\nopen=0\r\n"},
        {"ANSI text of other lines keeps its bytes", "[\xD7\xC0\xC3\xE6]\r\nname=\xBF\xA8\r\n[auto_run]\r\nopen=0\r\n",
         L"auto_run", L"open", L"1", "[\xD7\xC0\xC3\xE6]\r\nname=\xBF\xA8\r\n[auto_run]\r\nopen=1\r\n"},
        {"UTF-16 stays UTF-16", "\xFF\xFE" + Utf16("[login]\r\ntoken=old\r\n"), L"login", L"token", L"new",
         "\xFF\xFE" + Utf16("[login]\r\ntoken=new\r\n")},
        {"UTF-8 with its mark stays UTF-8", "\xEF\xBB\xBF[login]\r\nname=\xE5\x8D\xA1\r\n", L"login", L"token",
         L"\x5361", "\xEF\xBB\xBF[login]\r\nname=\xE5\x8D\xA1\r\ntoken=\xE5\x8D\xA1\r\n"},
        {"nulls and stray bytes elsewhere are kept", Bytes("[x]\r\nbin=\0\x01\xFF\r\n[auto_run]\r\n"), L"auto_run",
         L"open", L"1", Bytes("[x]\r\nbin=\0\x01\xFF\r\n[auto_run]\r\nopen=1\r\n")},
    };
    for (const IniCase& c : cases) {
        ScratchDir dir;
        const std::wstring file = dir / L"config.set";
        if (c.before != kMissing) {
            ASSERT_TRUE(WriteFileBytes(file, c.before)) << c.name;
        }
        EXPECT_TRUE(WriteIniString(file, c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(ReadFileBytes(file), c.after) << c.name;
    }
}

// Values reach the file from outside (a login token from a web answer): an entry that would become
// more than its one line, and a file no settings file can be, are refused and the file kept.
TEST(IniFileTest, HostileEntriesAndFilesAreRefused) {
    const std::string original = "[login]\r\ntoken=old\r\n";
    const IniCase cases[] = {
        {"value adding a section", original, L"login", L"token", L"x\r\n[auto_run]\r\nopen=1", original},
        {"value with a line feed", original, L"login", L"token", L"x\nopen=1", original},
        {"key with an equals sign", original, L"login", L"open=1\r\ntoken", L"x", original},
        {"key that reads as a section", original, L"login", L"[auto_run]", L"x", original},
        {"section with a bracket", original, L"login]\r\n[auto_run", L"open", L"1", original},
        {"blank key", original, L"login", L"  ", L"x", original},
        {"file larger than a settings file", original + std::string(2 << 20, ';'), L"login", L"token", L"new",
         original + std::string(2 << 20, ';')},
    };
    for (const IniCase& c : cases) {
        ScratchDir dir;
        const std::wstring file = dir / L"config.set";
        ASSERT_TRUE(WriteFileBytes(file, c.before)) << c.name;
        EXPECT_FALSE(WriteIniString(file, c.section, c.key, c.value)) << c.name;
        EXPECT_TRUE(ReadFileBytes(file) == c.after) << c.name;
    }
}

// A folder, or a second name of another file, in the settings file's place is never written through.
TEST(IniFileTest, AnotherFilesNameIsNotWrittenThrough) {
    ScratchDir dir;
    const std::wstring other = dir / L"other.txt", file = dir / L"config.set";
    ASSERT_TRUE(WriteFileBytes(other, "[auto_run]\r\nopen=0\r\n"));
    ASSERT_TRUE(CreateHardLinkW(file.c_str(), other.c_str(), nullptr));
    EXPECT_FALSE(WriteIniString(file, L"auto_run", L"open", L"1"));
    EXPECT_EQ(ReadFileBytes(other), "[auto_run]\r\nopen=0\r\n");

    const std::wstring folder = dir / L"folder.set";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    EXPECT_FALSE(WriteIniString(folder, L"auto_run", L"open", L"1"));
}

}  // namespace
