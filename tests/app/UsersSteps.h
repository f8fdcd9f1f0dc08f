#pragma once

#include "app/ExtraUsersController.h"

#include <gtest/gtest.h>

#include <QTest>

#include <optional>

namespace vellix::test {

// The controller's steps run on its host worker; these start one and wait on this thread for
// its answer, as the window does between the click and the answer.
inline constexpr int kStepWaitMs = 60000;

inline bool reloadNow(ExtraUsersController &users)
{
    std::optional<bool> listed;
    if (!users.reload([&](bool ok) { listed = ok; })) {
        ADD_FAILURE() << "the list did not start";
        return false;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed.has_value(); }, kStepWaitMs));
    return listed.value_or(false);
}

inline ExtraUserSaveOutcome saveNow(ExtraUsersController &users)
{
    std::optional<ExtraUserSaveOutcome> outcome;
    if (!users.saveEdit([&](ExtraUserSaveOutcome o) { outcome = o; })) {
        ADD_FAILURE() << "the save did not start";
        return ExtraUserSaveOutcome {ExtraUserSave::Failed};
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, kStepWaitMs));
    return outcome.value_or(ExtraUserSaveOutcome {ExtraUserSave::Failed});
}

// False too when nothing was started (answered No).
inline bool deleteNow(ExtraUsersController &users)
{
    std::optional<bool> marked;
    if (!users.deleteCurrent([&](bool ok) { marked = ok; }))
        return false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return marked.has_value(); }, kStepWaitMs));
    return marked.value_or(false);
}

} // namespace vellix::test
