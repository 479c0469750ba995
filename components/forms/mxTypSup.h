#pragma once

#include "components/data/mxTypSupUser.h"
#include "components/data/mxTypSupValues.h"
#include "components/data/mxPassword.h"
#include "components/data/mxTypSupFormat.h"
#include "components/data/mxTypSupPrompts.h"
#include "components/data/mxTypSupStatus.h"
#include "platform/base/Variant.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QPainter;
class QWidget;

// Defined with the grid cells, which fill it for every cell they draw.
struct moxCellAttributes;

// A grid cell's validation: judges Value and sets Rslt (preset to msNormal).
using moxValidationEvent = std::function<void(QObject* sender, const vbase::Variant& value, moxMessageStates& rslt)>;
// Lets a form recolour the cells of one row after the cell resolved its attributes.
using moxCellResolveAttributesEvent =
    std::function<void(QObject* sender, int rowNum, int colNum, moxCellAttributes& cellAttr)>;

// How long tool tips stay up, in milliseconds: the program sets it on its application object at
// start-up (vui::Application::SetHintHidePause).
inline constexpr int HintHidePause = 5000;

// How editors' labels, grid cells and the bars show a message state.
struct moxMessageStateStyle {
    QFont font;
    QColor fontColour;
    QColor background;
};
// Made at the first call, from the application's palette: needs the QApplication.
const moxMessageStateStyle& MessageStateStyles(moxMessageStates state);

// Title-label backgrounds by tab-sheet depth modulo 8.
const std::array<QColor, 8>& TabDepthColours();

// The scalable ("TrueType") font families of the screen, sorted; filled at the first call.
const QStringList& InstalledFontNames();
void GetFontNames(QStringList& list);

// Makes the control reachable: from the outermost container below its window down to the
// control, a tab page becomes its tab widget's current page, a panel (group box or plain frame)
// is shown, and any other widget, the control included, takes the focus.
void ShowControl(QWidget* control);

// What a form's toolbar does with the notices of its editors. The toolbar widget implements it and
// declares Q_INTERFACES(moxToolBarSink), which is how NotifyToolBar finds it among a container's
// children.
class moxToolBarSink {
public:
    virtual ~moxToolBarSink() = default;
    virtual void SetControlStatus(QWidget* control, const QString& caption, moxMessageStates state,
                                  const QString& message) = 0;
    virtual void SetMessage(const QString& text, moxMessageStates state) = 0;
    virtual void ResetCounts() = 0;
    virtual bool IsLoading() const = 0;
};
Q_DECLARE_INTERFACE(moxToolBarSink, "Velmora.moxToolBarSink/1")

enum class moxToolBarNotice { ControlStatus, Message, ResetCounts };

// Finds the toolbar of the control's window: from the control's parent outwards, the last direct
// child of a container that is a toolbar not still loading. Without one nothing happens.
void NotifyToolBar(QWidget* control, const QString& caption, const QString& message, moxMessageStates state,
                   moxToolBarNotice kind);

// Fills left, top, width, height with the button face and frames it one pixel outside, raised;
// the pen is cleared afterwards.
void Draw3DFrame(QPainter& canvas, int left, int top, int width, int height);
