#pragma once
// One database of the current schema for the whole program and the data module connected to
// it, as the login leaves it; helpers that act as a user on a register form.

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace zedmar::test {

/// The connected data module (created and connected once).
TDM& dataModule();

class RegisterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// First column of the first row, "<none>" without rows, "<null>" for null.
    static QString scalar(const QString& sql);
    static void exec(const QString& sql);
    static void activate(QWidget* w);
    static void press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    /// Focuses `w`, clears it and types `text`.
    static void typeInto(QWidget* w, const QString& text);
    /// Clicks the navigator's button `index` of the form.
    static void navigator(QWidget* form, int index);

    ScriptedDialogs dialogs;
};

} // namespace zedmar::test
