#pragma once

#include <clocale>
#include <locale.h>

namespace Platform {

// libarchive converts names through the locale's character set, and in the
// "C" locale it cannot read a UTF-8 name at all. Qt names files in UTF-8
// whatever the locale, so archive work runs with UTF-8 names on the thread
// that holds one of these; nothing process-wide changes.
class Utf8Names {
public:
    Utf8Names()
        : m_utf8(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))),
          m_previous(m_utf8 ? ::uselocale(m_utf8) : static_cast<locale_t>(nullptr))
    {
    }
    ~Utf8Names()
    {
        if (m_utf8) {
            ::uselocale(m_previous);
            ::freelocale(m_utf8);
        }
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t m_utf8;
    locale_t m_previous;
};

} // namespace Platform
