#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace vdb {
class Table;
}

// The rules of the unit of measure editor: which units its six unit drop-downs offer, which of
// them may be chosen, and which changes of an existing unit move recipe costs.
namespace vcatalog {

// The six units a unit names, in the editor's order.
enum class UnitChoice { Smaller, Larger, Metric, US, Imperial, Avoirdupois };
inline constexpr std::array<UnitChoice, 6> UnitChoices{UnitChoice::Smaller,  UnitChoice::Larger,
                                                       UnitChoice::Metric,   UnitChoice::US,
                                                       UnitChoice::Imperial, UnitChoice::Avoirdupois};

// The measure types and systems of clMeasureTypes and clSystemsOfMeasure the rules name.
inline constexpr int CountsType = 0;
inline constexpr int VolumeType = 1;
inline constexpr int WeightType = 2;
inline constexpr int LengthType = 3;
inline constexpr int USSystem = 1;
inline constexpr int ImperialVolumeSystem = 2;
inline constexpr int ImperialSystem = 3;
inline constexpr int AvoirdupoisSystem = 4;
inline constexpr int MetricSystem = 5;

inline constexpr char NoUnit[] = "(none)";

// The field of "UnitsOfMeasure.DB" that stores the choice.
QString UnitChoiceField(UnitChoice choice);
// The system whose units the choice lists: the unit's own for Smaller and Larger.
int UnitChoiceSystem(UnitChoice choice, int measureType, int ownSystem);
bool UnitChoiceEnabled(UnitChoice choice, int measureType, int system);
// Metric, U.S. and avoirdupois equivalents take part in conversions; the others do not.
bool UnitChoiceMovesCost(UnitChoice choice);

// "(none)" and the names of the units of the type in the system, in name order, the unit itself
// (letter case ignored) left out. units: a view of "UnitsOfMeasure.DB"; its index and range are
// changed.
QStringList UnitChoiceList(vdb::Table& units, int measureType, int system, const QString& ownName);

// Whether closing the editor of an existing unit is to recalculate every recipe: set by a change
// of type or system, of a cost-moving equivalent, or of a posted "Base Units"; never for a unit
// the editor entered as new, whatever is saved later: no recipe can have used it before.
class UnitCostFlag final {
public:
    // The record shown changed: its base units are remembered.
    void Loaded(double baseUnits, bool existing);
    void TypeOrSystemChanged();
    void Chosen(UnitChoice choice);
    void Posted(double baseUnits);
    bool IsSet() const { return m_set; }
    void Clear() { m_set = false; }

private:
    double m_baseUnits = 0;
    bool m_existing = false;
    bool m_set = false;
};

} // namespace vcatalog
