#pragma once

#include <QLocale>

#include <clocale>

namespace vellix::test {

// German day and month names wherever the program could pick them up, for the life of the
// object: Qt's default locale and, where the machine has it, the C library's.
class GermanLocale
{
public:
    GermanLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    ~GermanLocale()
    {
        QLocale::setDefault(m_saved);
        std::setlocale(LC_ALL, "C");
    }
    GermanLocale(const GermanLocale &) = delete;
    GermanLocale &operator=(const GermanLocale &) = delete;

private:
    QLocale m_saved;
};

} // namespace vellix::test
