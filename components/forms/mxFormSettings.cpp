/*
 * Saves and restores a form's window placement and chosen component properties by watching the
 * form's show and hide events. The first show looks up the user's row and applies its stream; a
 * later hide builds a new stream and posts it to the same row. In both directions SettingTarget
 * resolves a "Component.Property" text to a live property, and whatever does not resolve is
 * skipped. The table methods catch all exceptions, because they run inside a Qt event filter,
 * through which none may escape.
 */
#include "components/forms/mxFormSettings.h"

#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "platform/ui/WindowPlacement.h"

#include <QEvent>
#include <QMetaProperty>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The key fields are in the order of the values given to Locate: user first, then form name.
const QString RowKey = QStringLiteral("Username;Setting Name");
const QString UsernameField = QStringLiteral("Username");
const QString SettingNameField = QStringLiteral("Setting Name");
const QString SettingValueField = QStringLiteral("Setting Value");

// The fields of a placement text, in the order of the window placement helpers.
constexpr std::array<moxFormSaveOpt, 5> PlacementOrder{moxFormSaveOpt::pfsLeft, moxFormSaveOpt::pfsTop,
                                                       moxFormSaveOpt::pfsWidth, moxFormSaveOpt::pfsHeight,
                                                       moxFormSaveOpt::pfsState};

// Only a text of exactly five fields passes, which is what makes indexing by PlacementOrder valid
// later on.
std::optional<QStringList> PlacementFields(const QString& placement)
{
    QStringList fields = placement.split(QLatin1Char(','));
    if (fields.size() != qsizetype(PlacementOrder.size()))
        return std::nullopt;
    return fields;
}

// Reduces the many Qt types to four kinds, so that Write can compare kinds by variant index.
// Integers of all widths become qint64 and float becomes double; other types, a colour for
// instance, are not kept.
std::optional<moxFormSettingValue> ToSettingValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return qint64(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double: return value.toDouble();
    case QMetaType::QString: return value.toString();
    default: return std::nullopt;
    }
}

QVariant ToVariant(const moxFormSettingValue& value)
{
    return std::visit([](const auto& held) { return QVariant::fromValue(held); }, value);
}

// One component property named by a setting.
class SettingTarget {
public:
    static std::optional<SettingTarget> Find(const QWidget& form, const QString& setting)
    {
        // Split at the first point: "Grid.Width" gives component "Grid" and property "Width". A
        // text with no point, or with nothing before or after it, names no target.
        const qsizetype point = setting.indexOf(QLatin1Char('.'));
        if (point <= 0 || point == setting.size() - 1)
            return std::nullopt;
        // Searches children at every depth, but not the form itself, so the form's own properties
        // cannot be listed.
        QObject* component = form.findChild<QObject*>(setting.first(point));
        if (!component)
            return std::nullopt;
        SettingTarget target(*component, setting.sliced(point + 1));
        if (!target.m_property.isValid() && !target.m_dynamic)
            return std::nullopt;
        return target;
    }

    std::optional<moxFormSettingValue> Read() const { return ToSettingValue(ReadVariant()); }

    // A value of another kind than the property's own is passed over.
    void Write(const moxFormSettingValue& value) const
    {
        const QVariant current = ReadVariant();
        const std::optional<moxFormSettingValue> currentValue = ToSettingValue(current);
        // Compares the kind and not the value: an integer stored for a property that now holds
        // text is skipped and not converted.
        if (!currentValue || currentValue->index() != value.index())
            return;
        QVariant wanted = ToVariant(value);
        // Brings the value back from its wide form to the property's own type, for example qint64
        // to int.
        if (!wanted.convert(current.metaType()))
            return;
        // The property found has to be used where there is one: m_name keeps the spelling of the
        // setting, and Qt's lookup by name is case-sensitive.
        if (m_property.isValid())
            m_property.write(&m_component, wanted);
        else
            m_component.setProperty(m_name.constData(), wanted);
    }

private:
    SettingTarget(QObject& component, const QString& property) : m_component(component), m_name(property.toLatin1())
    {
        const QMetaObject& meta = *component.metaObject();
        // The exact name is tried first, so it wins over one that differs only in case. Otherwise
        // the loop stops at the first match: "Width" finds "width".
        int index = meta.indexOfProperty(m_name.constData());
        for (int i = 0; index < 0 && i < meta.propertyCount(); ++i) {
            if (QLatin1String(meta.property(i).name()).compare(property, Qt::CaseInsensitive) == 0)
                index = i;
        }
        // A declared property that cannot be both read and written is not used; the name then
        // counts only if the component already has a dynamic property spelled exactly so.
        if (index >= 0 && meta.property(index).isReadable() && meta.property(index).isWritable())
            m_property = meta.property(index);
        else
            m_dynamic = component.dynamicPropertyNames().contains(m_name);
    }

    QVariant ReadVariant() const
    {
        if (m_property.isValid())
            return m_property.read(&m_component);
        return m_component.property(m_name.constData());
    }

    // Held by reference, so a target must not outlive its component; the callers here use it at
    // once and drop it.
    QObject& m_component;
    QByteArray m_name;
    QMetaProperty m_property;
    bool m_dynamic = false;
};

// Starts from the form's present placement, replaces the fields chosen in keep and applies the
// whole. With a present "10,20,300,200,0", a stored "50,60,400,250,0" and only left and top kept,
// "50,60,300,200,0" is applied. The caller must pass five stored fields.
void RestorePlacement(QWidget& form, const QStringList& stored, moxFormSaveOpts keep)
{
    std::optional<QStringList> fields = PlacementFields(vui::SaveWindowPlacement(form));
    if (!fields)
        return;
    for (std::size_t i = 0; i < PlacementOrder.size(); ++i) {
        if (keep.testFlag(PlacementOrder[i]))
            (*fields)[qsizetype(i)] = stored[qsizetype(i)];
    }
    vui::RestoreWindowPlacement(form, fields->join(QLatin1Char(',')));
}

} // namespace

// The owner is also the QObject parent and deletes this object with itself. A null owner is
// allowed and leaves nothing to watch.
moxFormSettings::moxFormSettings(QWidget* owner) : QObject(owner), m_owner(owner)
{
    if (owner)
        owner->installEventFilter(this);
}

QByteArray moxFormSettings::SaveToStream() const
{
    moxFormSettingsContent content;
    if (!m_owner)
        return WriteFormSettingsStream(content);
    if (m_formSaveOpt.toInt() != 0) {
        content.windowOptions = m_formSaveOpt;
        content.placement = vui::SaveWindowPlacement(*m_owner);
    }
    for (const QString& setting : m_settings) {
        // A setting that names nothing, or a value of a kind not kept, is left out of the stream,
        // and the others are still saved.
        if (const std::optional<SettingTarget> target = SettingTarget::Find(*m_owner, setting))
            if (std::optional<moxFormSettingValue> value = target->Read())
                content.entries.push_back({setting, std::move(*value)});
    }
    return WriteFormSettingsStream(content);
}

bool moxFormSettings::LoadFromStream(const QByteArray& stream)
{
    const std::optional<moxFormSettingsContent> content = ReadFormSettingsStream(stream);
    if (!content || !m_owner)
        return false;
    if (content->windowOptions.toInt() != 0) {
        const std::optional<QStringList> placement = PlacementFields(content->placement);
        // Checked before anything is applied, so a false result means that the form has not been
        // changed.
        if (!placement)
            return false;
        RestorePlacement(*m_owner, *placement, content->windowOptions);
    }
    // Follows the present list and not the stream, so entries no longer listed are ignored. Names
    // must match in letter case here, although the property lookup ignores it.
    for (const QString& setting : m_settings) {
        const auto entry = std::find_if(content->entries.begin(), content->entries.end(),
                                        [&](const moxFormSettingEntry& stored) { return stored.name == setting; });
        if (entry == content->entries.end())
            continue;
        // A stale setting (an index dropped since, a value the component refuses) is passed over.
        try {
            if (const std::optional<SettingTarget> target = SettingTarget::Find(*m_owner, setting))
                target->Write(entry->value);
        } catch (...) {
        }
    }
    return true;
}

QString moxFormSettings::SettingName() const
{
    return m_owner ? m_owner->objectName() : QString();
}

bool moxFormSettings::CanUseTable() const
{
    // An unnamed form has no row of its own: it would share one with every other unnamed form.
    return !SettingName().isEmpty() && m_dataSet && m_dataSet->Active();
}

void moxFormSettings::SaveToTable()
{
    if (!CanUseTable())
        return;
    moxTable& rows = *m_dataSet;
    bool editing = false;
    try {
        // Built before the row is touched, so a failure while reading the form leaves the table
        // out of edit.
        const QByteArray stream = SaveToStream();
        if (rows.Locate(RowKey, {CurrentUserName(), SettingName()})) {
            rows.Edit();
            // Set only once Edit or Insert has returned, so Cancel below runs only for an edit
            // begun here.
            editing = true;
        } else {
            rows.Insert();
            editing = true;
            rows.FieldByName(UsernameField).SetAsString(CurrentUserName());
            rows.FieldByName(SettingNameField).SetAsString(SettingName());
        }
        rows.FieldByName(SettingValueField).SetAsBytes(stream);
        rows.Post();
    } catch (...) {
        // The shared table must not stay in edit for every later save and restore.
        if (editing) {
            try {
                rows.Cancel();
            } catch (...) {
            }
        }
    }
}

void moxFormSettings::LoadFromTable()
{
    if (!CanUseTable())
        return;
    moxTable& rows = *m_dataSet;
    try {
        // Without a row for this user and form nothing is applied and the form stays as designed.
        if (rows.Locate(RowKey, {CurrentUserName(), SettingName()}))
            LoadFromStream(rows.FieldByName(SettingValueField).AsBytes());
    } catch (...) {
    }
}

bool moxFormSettings::eventFilter(QObject* watched, QEvent* event)
{
    // Spontaneous events come from the window system, as when the user minimises or restores the
    // window, and count neither as showing nor as closing.
    if (watched == m_owner && !event->spontaneous()) {
        if (event->type() == QEvent::Show) {
            // metaObject is virtual: once the destructor of the form's own class has finished, it
            // answers for a base class, which the Hide branch recognises.
            m_shownAs = m_owner->metaObject();
            if (!m_restored) {
                // Set before loading, so a further Show event during the restore does not start it
                // again.
                m_restored = true;
                LoadFromTable();
            }
        } else if (event->type() == QEvent::Hide) {
            // Hidden by its own destruction, the form's parts are already gone: nothing to read.
            const bool whole = m_owner->metaObject() == m_shownAs;
            // With the mark cleared, a second hide without a show in between no longer matches and
            // saves nothing.
            m_shownAs = nullptr;
            if (whole)
                SaveToTable();
        }
    }
    // The event is passed on; as a filter runs before the watched object, the restore is done
    // before the form's own show handling.
    return QObject::eventFilter(watched, event);
}

#include "moc_mxFormSettings.cpp"
