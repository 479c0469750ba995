#pragma once

#include "tests/e2e/Road.h"

namespace e2e {

// The steps the group roads share, by the keyboard alone.
class GroupSteps : public Road {
protected:
    static const QString kClient;    // the client's company name
    static const QString kGroupList; // the current group list's title
    // The client "Ames & Co" (number 1001, contact Dana Ames) made in the client list, which closes.
    void AddClient();
    // A group of that client made from the current group list and saved, its editor left open:
    // gives the editor's title.
    QString AddGroup(const QString& name, const QString& inOn, const QString& outOn);
};

} // namespace e2e
