#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Qt Test runs one test object at a time; each file registers its own and main runs them all.
namespace qv::test {

using SuiteFactory = std::function<std::unique_ptr<QObject>()>;

inline std::vector<SuiteFactory>& guiTestSuites() {
    static std::vector<SuiteFactory> suites;
    return suites;
}

template <typename Suite>
bool registerGuiTestSuite() {
    guiTestSuites().push_back([] { return std::make_unique<Suite>(); });
    return true;
}

}  // namespace qv::test

#define QV_GUI_TEST_SUITE(Suite) \
    static const bool Suite##Registered = qv::test::registerGuiTestSuite<Suite>()
