#pragma once
#include <optional>
#include <string>

// The installation directory, proven once where start-up finds it and then taken by every step that
// works in it. The registry value that names it is only a hint: a wrong or planted one (a parent folder,
// a system folder, a link, a folder without the product) must never lead the engine to close, kill or
// delete anything there, so a value of this type exists only for a directory that passed the proof.
class CInstallDirectory {
public:
    // Why a candidate was not taken.
    enum class Refusal {
        kMissing,     // empty, not absolute, or no directory opens there
        kLink,        // the directory itself is a junction or link, or a link on its way leads elsewhere
        kProtected,   // a protected folder or one that holds one (IsProtectedDirectory)
        kNotProduct,  // neither the first start's directory nor holding a signed program of the product
    };

    // The directory `candidate` names, when it opens as a directory that is no link, reached through no
    // link (its final path is its full long path), is no protected folder and holds none, and either is
    // `firstStartDir` (the directory the running uninstaller was started from; empty when unknown), the same
    // directory by its file id, or holds one of the product's programs with a verified signature (an
    // installation whose main program is already gone still carries its signed uninstaller).
    // Otherwise nothing, with the reason in `refusal` when it is given.
    static std::optional<CInstallDirectory> Prove(const std::wstring& candidate, const std::wstring& firstStartDir,
                                                  Refusal* refusal = nullptr);

    CInstallDirectory(CInstallDirectory&&) = default;
    CInstallDirectory& operator=(CInstallDirectory&&) = default;
    CInstallDirectory(const CInstallDirectory&) = delete;
    CInstallDirectory& operator=(const CInstallDirectory&) = delete;

    // The canonical path: full, long names, no "\\?\" prefix and no trailing separator.
    const std::wstring& Path() const { return m_path; }

private:
    explicit CInstallDirectory(std::wstring path) : m_path(std::move(path)) {}

    std::wstring m_path;
};
