#pragma once

#include "components/forms/mxFormSettingsStream.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QMetaObject;
class QWidget;
class moxTable;

// Keeps a form's placement and the listed properties of its components per user in the settings
// table: one row keyed by ("Username" = CurrentUserName(), "Setting Name" = the form's object
// name). Restored once, when the form is first shown; saved when a shown form is closed or hidden,
// once per showing. No failure reaches the user: the form keeps its designed layout, the stored
// row stays as it was.
class moxFormSettings final : public QObject {
    Q_OBJECT
public:
    // The owner is the form whose settings are kept; its object name names its row.
    explicit moxFormSettings(QWidget* owner);

    // Each "Component.Property": a child of the form by object name and one of its Qt properties
    // (letter case ignored, as the form's designer wrote them), a dynamic property it already has,
    // or a table's IndexName. Values kept: bool, integers, floating point, text. Applied in this
    // order, after the placement.
    const QStringList& Settings() const { return m_settings; }
    void SetSettings(const QStringList& settings) { m_settings = settings; }

    // The window properties saved; a restore applies those the stream was saved with.
    moxFormSaveOpts FormSaveOpt() const { return m_formSaveOpt; }
    void SetFormSaveOpt(moxFormSaveOpts options) { m_formSaveOpt = options; }

    // Cleared when the table is destroyed.
    moxTable* DataSet() const { return m_dataSet; }
    void SetDataSet(moxTable* table) { m_dataSet = table; }

    // The form's stream as it stands now.
    QByteArray SaveToStream() const;
    // Applies a stream; false, with the form untouched, for one that cannot be read. A setting
    // whose component, property or value no longer fits is passed over.
    bool LoadFromStream(const QByteArray& stream);

    // Does nothing without a named owner form or an open DataSet.
    void SaveToTable();
    void LoadFromTable();

    static QString GetVersion() { return QStringLiteral("3.0d"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString SettingName() const;
    bool CanUseTable() const;

    QPointer<QWidget> m_owner;
    QPointer<moxTable> m_dataSet;
    QStringList m_settings;
    moxFormSaveOpts m_formSaveOpt = moxAllFormSaveOpts;
    bool m_restored = false;
    // The form's class while shown, else nullptr; a hide seen under another class is the form
    // being destroyed.
    const QMetaObject* m_shownAs = nullptr;
};
