#pragma once
#include <map>
#include <string>

// The OEM host table: on a machine where the product was installed for a partner ("oem_f" = "1" under
// the product's App Paths key), enciphered name/host pairs under its "oemconfig" sub-key say which
// host replaces the product's own for a kind of request ("statis" for the statistics).
class COemDomainTable {
public:
    explicit COemDomainTable(const wchar_t* productId) : m_productId(productId) {}
    // Reads the switch and, when it is on, the table. Called once.
    void Load();
    // The URL with its host replaced by the table's host for `name`; unchanged when the switch is off,
    // the table has no such name, or the URL has no host.
    std::wstring Rewrite(const std::wstring& name, const std::wstring& url) const;

    bool IsOn() const { return m_on; }
    const std::map<std::wstring, std::wstring>& Table() const { return m_table; }

private:
    void LoadTable();

    std::wstring m_productId;
    bool m_on = false;
    std::map<std::wstring, std::wstring> m_table;
};

// The key text of the table's cipher.
extern const wchar_t kOemTableKey[];
