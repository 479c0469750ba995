#pragma once

#include "tests/e2e/Desktop.h"
#include "tests/e2e/Site.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace e2e {

// A case on a desktop of its own: a fresh site, the program started on it, its first window up.
class BenchCase : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The control panel's window (the program's main window).
    Window ControlPanel();
    Site SiteDatabase() const;

    virtual QSize ScreenSize() const;
    virtual QString Locale() const;
    // Before the program first starts: what the site's directory holds (made), such as its settings.
    virtual void PrepareSite(const QString& /*directory*/) {}
    Desktop& desk() { return *m_desktop; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Desktop> m_desktop;
};

} // namespace e2e
