// SPDX-License-Identifier: GPL-3.0-or-later
// The main() of a window test suite that runs in a temporary home folder of its own.
#pragma once

#include "app/application.h"
#include "support/temporary_home.h"

#include <QTest>

namespace kesto::test {

// Runs Suite's tests under the program's application object, in a temporary home folder that home
// points at while they run.
template <typename Suite>
int runInTemporaryHome(int argc, char* argv[], TemporaryHome*& home)
{
    TemporaryHome temporary;
    temporary.apply();
    home = &temporary;
    ui::Application application(argc, argv);
    Suite suite;
    const int failures = QTest::qExec(&suite, argc, argv);
    home = nullptr;
    return failures;
}

}  // namespace kesto::test
