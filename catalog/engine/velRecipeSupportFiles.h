#pragma once

#include "components/data/mxTable.h"

#include <QObject>
#include <memory>

class TMainDatabase;

// The costing routines' own cursors on the unit, ingredient, recipe and recipe line files, each
// monitored by the central table of its file and independent of open forms. The routines move
// their current records: a user of these tables must expect that. One instance for the run, made
// by the start-up after the main data module and gone before it.
class TRecipeSupportFiles final : public QObject {
    Q_OBJECT

public:
    explicit TRecipeSupportFiles(TMainDatabase& module, QObject* owner = nullptr);
    ~TRecipeSupportFiles() override;

    TRecipeSupportFiles(const TRecipeSupportFiles&) = delete;
    TRecipeSupportFiles& operator=(const TRecipeSupportFiles&) = delete;

    // The instance of the run; nullptr while there is none.
    static TRecipeSupportFiles* Instance();

    TMainDatabase& Module() const { return m_module; }

    moxTable UOM;
    moxTable Ingredients;
    moxTable Recipes;
    moxTable RecipeLines;

private:
    TMainDatabase& m_module;
    TRecipeSupportFiles* m_previous = nullptr;
};

// The support files of the run, or, when the start-up made none (a test of the core's rules, a
// tool), files of the scope's own on the main data module for as long as the scope lives; nested
// scopes share them.
class RecipeSupportFilesScope final {
public:
    RecipeSupportFilesScope();
    ~RecipeSupportFilesScope();
    RecipeSupportFilesScope(const RecipeSupportFilesScope&) = delete;
    RecipeSupportFilesScope& operator=(const RecipeSupportFilesScope&) = delete;

    TRecipeSupportFiles& Files() const { return *m_files; }

private:
    std::unique_ptr<TRecipeSupportFiles> m_own;
    TRecipeSupportFiles* m_files = nullptr;
};
