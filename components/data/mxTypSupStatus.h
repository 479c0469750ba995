#pragma once

#include <QString>
#include <functional>

// Where progress texts go once the control panel's status bar exists: the bar registers its
// progress text here (an empty text gives its message panel back). An empty function removes it.
using moxStatusTextSink = std::function<void(const QString& text)>;
void SetStatusBarSink(moxStatusTextSink sink);

// Long operations call this before and during their loops and with an empty text at the end.
// With a status bar registered, the text becomes its progress text. Without one, the text goes to
// the installed progress feedback (the "Please wait" window, which an empty text hides). Raises
// nothing.
void ShowStatusMessage(const QString& text);
