#pragma once

#include <gtest/gtest.h>

#include <QString>

namespace vellix::test {

// Makes SANE's test backend the only scanner this test process sees: a temporary
// SANE_CONFIG_DIR whose dll.conf names "test" alone, with a test.conf of known starting values
// (two devices, test:0 and test:1; resolution 150; the "Grid" picture; a descriptor to wait on
// while reading, option "select-fd"). Linking
// SaneTestBackend.cpp into a test program registers it as a global test environment, so it is
// set up before any test starts SANE (which reads the folder only then).
//
// The test backend keeps option values from one opening to the next while SANE stays started,
// so every test sets what it relies on.
class SaneTestBackend : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    // The folder, valid between SetUp and TearDown.
    static QString configDir();
};

} // namespace vellix::test
