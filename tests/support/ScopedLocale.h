// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The locale the windows read and write numbers in (QLocale's default), changed for one test.
#include <QLocale>

namespace quantavo::testing {

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~ScopedLocale() { QLocale::setDefault(before_); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QLocale before_;
};

}  // namespace quantavo::testing
