#pragma once

#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "components/data/mxDateEditText.h"
#include "components/forms/mxTypSup.h"
#include "platform/base/Abort.h"
#include "platform/db/Database.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace editortest {

using vbase::Currency;
using vbase::Variant;
using vdb::FieldType;

// The toolbar double: keeps every notice the editors of its form send.
class RecordingToolBar final : public QWidget, public moxToolBarSink {
    Q_OBJECT
    Q_INTERFACES(moxToolBarSink)
public:
    struct Status {
        QWidget* control;
        QString caption;
        moxMessageStates state;
        QString message;
    };
    struct Message {
        QString text;
        moxMessageStates state;
    };

    using QWidget::QWidget;
    void SetControlStatus(QWidget* control, const QString& caption, moxMessageStates state,
                          const QString& message) override
    {
        statuses.push_back({control, caption, state, message});
    }
    void SetMessage(const QString& text, moxMessageStates state) override { messages.push_back({text, state}); }
    void ResetCounts() override {}
    bool IsLoading() const override { return false; }

    std::vector<Status> statuses;
    std::vector<Message> messages;
};

// A container that keeps the keys its children let through.
class KeyCatcher final : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys.push_back(event->key());
        event->accept();
    }
};

// A table in a temporary database, opened through a moxTable, and a shown, active form holding a
// toolbar double and a plain edit to move the focus to.
class TableFormTest : public ::testing::Test {
protected:
    // Creates the table, lets fill add its rows through a cursor of its own and opens it.
    void OpenTable(const vdb::TableDef& def, const std::function<void(vdb::Table& rows)>& fill)
    {
        CreateTables({def});
        if (HasFatalFailure())
            return;
        {
            vdb::Table rows(*m_db, def.fileName);
            rows.Open();
            fill(rows);
        }
        OpenBoundTable(def.fileName);
    }

    void CreateTables(const std::vector<vdb::TableDef>& defs)
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path());
        m_db->EnsureTables(defs);
    }

    // The table the editors bind to, Stored reads and TryPost posts.
    void OpenBoundTable(const QString& name)
    {
        m_tableName = name;
        table = std::make_unique<moxTable>(*m_db, m_tableName);
        table->Open();
    }

    // The toolbar double along the top, the plain edit at otherTop.
    void ShowForm(int height, int otherTop, int width = 420)
    {
        form = std::make_unique<vui::Form>();
        form->resize(width, height);
        toolBar = new RecordingToolBar(form.get());
        toolBar->setGeometry(0, 0, width, 20);
        other = new QLineEdit(form.get());
        other->setGeometry(10, otherTop, 100, 22);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        form.reset();
        table.reset();
    }

    // Places an editor on the form, at bindBounds unless told, and binds it to the field, table
    // first.
    template <class Editor>
    Editor* Bind(Editor* editor, const char* field, std::optional<QRect> bounds = {})
    {
        editor->setGeometry(bounds.value_or(bindBounds));
        editor->show();
        editor->SetDataTable(table.get());
        editor->SetDataField(QString::fromLatin1(field));
        return editor;
    }

    void Enter(QWidget* editor)
    {
        editor->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(editor->hasFocus());
    }
    void Leave() { other->setFocus(Qt::TabFocusReason); }

    // The stored value of the field in the record with that id, read by a cursor of its own.
    Variant Stored(int id, const char* field)
    {
        vdb::Table rows(*m_db, m_tableName);
        rows.Open();
        EXPECT_TRUE(rows.Locate(QStringLiteral("Id"), id));
        return rows.FieldByName(QString::fromLatin1(field)).AsVariant();
    }
    Variant Current(const char* field) { return table->FieldByName(QString::fromLatin1(field)).AsVariant(); }

    // Posts and says whether the post went through (an editor in msError refuses it).
    bool TryPost()
    {
        try {
            table->Post();
            return true;
        } catch (const vbase::Abort&) {
            return false;
        }
    }

    QRect bindBounds;
    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_db;
    std::unique_ptr<moxTable> table;
    std::unique_ptr<vui::Form> form;
    RecordingToolBar* toolBar = nullptr;
    QLineEdit* other = nullptr;

private:
    QString m_tableName;
};

inline vdb::TableDef BookingsTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Bookings.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {
        {QStringLiteral("Id"), FieldType::Integer, 0, true},   {QStringLiteral("Name"), FieldType::String, 30},
        {QStringLiteral("Guests"), FieldType::Integer},        {QStringLiteral("Price"), FieldType::Currency},
        {QStringLiteral("Service Rate"), FieldType::Currency}, {QStringLiteral("Function Date"), FieldType::Date},
        {QStringLiteral("Start Time"), FieldType::Time},       {QStringLiteral("Function Type"), FieldType::Integer},
        {QStringLiteral("Confirmed"), FieldType::Boolean},
    };
    def.primaryKey = {QStringLiteral("Id")};
    return def;
}

// Settings pinned for every editor test: "." decimals, "," thousands, "$1" / "($1)", M/d/yyyy and
// h:mm AP with AM and PM.
struct PinnedRegionalSettings {
    PinnedRegionalSettings()
    {
        vbase::SetNumberFormats(vbase::NumberFormats{});
        vbase::SetDateTimeFormats(vbase::DateTimeFormats{});
    }
    ~PinnedRegionalSettings()
    {
        vbase::SetNumberFormats(m_numbers);
        vbase::SetDateTimeFormats(m_dates);
    }
    PinnedRegionalSettings(const PinnedRegionalSettings&) = delete;
    PinnedRegionalSettings& operator=(const PinnedRegionalSettings&) = delete;

private:
    const vbase::NumberFormats m_numbers = vbase::Regional().numbers;
    const vbase::DateTimeFormats m_dates = vbase::Regional().dates;
};

// Three bookings, editors placed at 10, 40 and 180 by 22:
//   1: "Smith wedding", 120 guests, $1,234.50, 15%, 6/1/2024, 6:30 PM, type 2, confirmed
//   2: "Jones lunch", 40 guests, $20,000,000,000 (beyond a currency editor), the rest null, type 0
//   3: everything null but the id
class EditorTest : public TableFormTest {
protected:
    void SetUp() override
    {
        bindBounds = QRect(10, 40, 180, 22);
        OpenTable(BookingsTable(), [this](vdb::Table& rows) {
            vdb::Transaction transaction(*m_db);
            AddRow(rows, {{"Id", 1},
                          {"Name", "Smith wedding"},
                          {"Guests", 120},
                          {"Price", Currency::FromRaw(12345000)},
                          {"Service Rate", Currency::FromInt(15)},
                          {"Function Date", Variant::FromDateTime(vbase::EncodeDate(2024, 6, 1))},
                          {"Start Time", Variant::FromDateTime(vbase::EncodeTime(18, 30))},
                          {"Function Type", 2},
                          {"Confirmed", true}});
            AddRow(rows, {{"Id", 2},
                          {"Name", "Jones lunch"},
                          {"Guests", 40},
                          {"Price", Currency::FromInt(20000000000)},
                          {"Function Type", 0},
                          {"Confirmed", false}});
            AddRow(rows, {{"Id", 3}});
            transaction.Commit();
        });
        if (!HasFatalFailure())
            ShowForm(300, 260);
    }

    static void AddRow(vdb::Table& rows, const std::vector<std::pair<const char*, Variant>>& values)
    {
        rows.Append();
        for (const auto& [name, value] : values)
            rows.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        rows.Post();
    }

    // The label's background as the message-state style paints it.
    static QColor LabelBackground(const QWidget& label) { return label.palette().color(QPalette::Window); }

    PinnedRegionalSettings m_settings;
};

// A code list held in memory: MaxEntries entries with the given descriptions by code.
inline std::unique_ptr<moxCodeList> MakeCodeList(int maxEntries, const std::vector<std::pair<int, QString>>& entries)
{
    auto list = std::make_unique<moxCodeList>();
    list->SetMaxEntries(maxEntries);
    for (int code = 0; code < maxEntries; ++code) {
        CodeListEntry entry;
        entry.code = code;
        for (const auto& [listed, description] : entries) {
            if (listed == code)
                entry.description = description;
        }
        list->SetEntry(code, entry);
    }
    return list;
}

} // namespace editortest
