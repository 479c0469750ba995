#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <initializer_list>

// The buttons of the form toolbar; the ordinal is the position of the button and of its
// context-menu item.
enum class moxToolBarButtonTypes {
    tbbHelp,
    tbbCPanel,
    tbbDesktop,
    tbbNote,
    tbbPrint,
    tbbZoomIn,
    tbbSpell,
    tbbSave,
    tbbCancel,
    tbbInsert,
    tbbInsertBefore,
    tbbInsertAfter,
    tbbVoid,
    tbbRefresh,
    tbbZoomOut,
    tbbClose,
    tbbStatus
};

inline constexpr int moxToolBarButtonCount = 17;

// A set of buttons; bit n stands for the button of ordinal n.
class moxToolBarButtonSet {
public:
    constexpr moxToolBarButtonSet() = default;
    constexpr moxToolBarButtonSet(std::initializer_list<moxToolBarButtonTypes> types)
    {
        for (const moxToolBarButtonTypes type : types)
            m_bits |= Bit(type);
    }
    static constexpr moxToolBarButtonSet All()
    {
        moxToolBarButtonSet all;
        all.m_bits = (1u << moxToolBarButtonCount) - 1;
        return all;
    }

    constexpr bool Contains(moxToolBarButtonTypes type) const { return (m_bits & Bit(type)) != 0; }
    constexpr bool IsEmpty() const { return m_bits == 0; }
    constexpr quint32 Bits() const { return m_bits; }

    constexpr moxToolBarButtonSet operator+(moxToolBarButtonSet other) const { return FromBits(m_bits | other.m_bits); }
    constexpr moxToolBarButtonSet operator-(moxToolBarButtonSet other) const
    {
        return FromBits(m_bits & ~other.m_bits);
    }
    constexpr moxToolBarButtonSet operator+(moxToolBarButtonTypes type) const { return FromBits(m_bits | Bit(type)); }
    constexpr moxToolBarButtonSet operator-(moxToolBarButtonTypes type) const { return FromBits(m_bits & ~Bit(type)); }
    constexpr bool operator==(const moxToolBarButtonSet&) const = default;

private:
    static constexpr quint32 Bit(moxToolBarButtonTypes type) { return 1u << static_cast<int>(type); }
    static constexpr moxToolBarButtonSet FromBits(quint32 bits)
    {
        moxToolBarButtonSet set;
        set.m_bits = bits;
        return set;
    }

    quint32 m_bits = 0;
};

// Indexes of the toolbar pictures in the shared image lists.
enum class moxToolBarPicture {
    Help,
    CPanelHide,
    CPanelShow,
    Desktop,
    NoteNone,
    NoteHave,
    NoteToday,
    Print,
    ZoomIn,
    ZoomOut,
    Save,
    Cancel,
    Close,
    Void,
    StatusOk,
    StatusWarn,
    StatusError,
    Insert,
    InsertAfter,
    InsertBefore,
    Refresh,
    Spell
};

inline constexpr int moxToolBarPictureCount = 22;

constexpr int PictureIndex(moxToolBarPicture picture)
{
    return static_cast<int>(picture);
}

// A button's caption (also its hint and its menu item's caption) and its first picture.
struct moxToolBarButtonInfo {
    const char* caption;
    moxToolBarPicture picture;
};

inline constexpr std::array<moxToolBarButtonInfo, moxToolBarButtonCount> ToolBarButtonInfo{{
    {"Help", moxToolBarPicture::Help},
    {"Hide Control Panel", moxToolBarPicture::CPanelHide},
    {"Tools", moxToolBarPicture::Desktop},
    {"Stick-On Notes", moxToolBarPicture::NoteNone},
    {"Print", moxToolBarPicture::Print},
    {"Properties", moxToolBarPicture::ZoomIn},
    {"Spell Check", moxToolBarPicture::Spell},
    {"Save", moxToolBarPicture::Save},
    {"Cancel", moxToolBarPicture::Cancel},
    {"Insert/New", moxToolBarPicture::Insert},
    {"Insert Before", moxToolBarPicture::InsertBefore},
    {"Insert After", moxToolBarPicture::InsertAfter},
    {"Void", moxToolBarPicture::Void},
    {"Refresh", moxToolBarPicture::Refresh},
    {"Return", moxToolBarPicture::ZoomOut},
    {"Close", moxToolBarPicture::Close},
    {"Status Ok", moxToolBarPicture::StatusOk},
}};

inline const moxToolBarButtonInfo& ButtonInfo(moxToolBarButtonTypes type)
{
    return ToolBarButtonInfo[static_cast<std::size_t>(type)];
}

// The caption with every character but letters and digits removed: the button is named "tb" and
// its menu item "mi" followed by it.
QString ButtonNameStem(moxToolBarButtonTypes type);
