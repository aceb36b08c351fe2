// SPDX-License-Identifier: LicenseRef-Quantavo
// A loadable library that is no print-and-help module: it lacks the entry.
extern "C" int quantavo_something_else() { return 0; }
