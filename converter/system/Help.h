// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The help viewer over a program's help file: topics by context number, keyword search, its own usage page.
namespace platform {

class IHelp {
public:
    virtual ~IHelp() = default;
    virtual void HelpContext(int contextNumber) = 0;
    virtual void HelpSearch() = 0;  // keyword search with an empty keyword
    virtual void HelpOnHelp() = 0;
    virtual void HelpQuit() = 0;
};

}  // namespace platform
