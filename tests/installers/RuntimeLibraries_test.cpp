/*
 * Compares the libraries the built programs need with the lists the installers check before
 * installing. NeededLibraries reads the needed names straight from a program's 64-bit ELF image,
 * without starting it, and the first test looks each one up in that program's list or among the
 * basic runtime libraries. The second test checks the search for missing libraries itself.
 */
#include "installers/kit/KitLibraries.h"
#include "installers/velmora/ProjectParts.h"

#include <QFile>

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// The sonames a program names as needed, read from its dynamic section.
QStringList NeededLibraries(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray image = file.readAll();
    // Leaves the value untouched when the file is too short. The targets start zeroed, so a
    // truncated header gives no segments and an empty result. Copying also avoids reading a
    // structure at an unaligned address.
    const auto at = [&image](quint64 offset, auto& value) {
        if (offset + sizeof(value) <= static_cast<quint64>(image.size()))
            std::memcpy(&value, image.constData() + offset, sizeof(value));
    };
    Elf64_Ehdr header{};
    at(0, header);
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    for (size_t n = 0; n < segments.size(); ++n)
        at(header.e_phoff + n * sizeof(Elf64_Phdr), segments[n]);
    // Addresses in the dynamic section are the loaded image's: back to file offsets.
    const auto offsetOf = [&segments](quint64 address) -> quint64 {
        // An address of 0x3400 in a segment loaded at 0x3000 from file offset 0x2000 gives 0x2400.
        // The size in the file is the bound, because memory beyond it is zero-filled and has no
        // bytes in the file.
        for (const Elf64_Phdr& segment : segments)
            if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address < segment.p_vaddr + segment.p_filesz)
                return address - segment.p_vaddr + segment.p_offset;
        return 0;
    };
    // Holds offsets into the string table, not names: the table's own entry may come after the
    // needed ones, so names are resolved once the section has been read.
    std::vector<quint64> needed;
    quint64 strings = 0;
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type != PT_DYNAMIC)
            continue;
        for (quint64 offset = segment.p_offset; offset + sizeof(Elf64_Dyn) <= segment.p_offset + segment.p_filesz;
             offset += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            at(offset, entry);
            if (entry.d_tag == DT_NEEDED)
                needed.push_back(entry.d_un.d_val);
            else if (entry.d_tag == DT_STRTAB)
                strings = offsetOf(entry.d_un.d_ptr);
        }
    }
    QStringList names;
    for (quint64 name : needed)
        names.append(QString::fromLatin1(image.constData() + strings + name));
    return names;
}

// What the welcome pages check covers what the shipped programs load: a library added to a program
// and not to its list would let an install finish whose programs cannot start.
TEST(RuntimeLibraries, TheListsCoverWhatTheShippedProgramsLoad)
{
    // The C and C++ runtime and the loader are accepted without being on an installer's list.
    const QStringList runtime = {QStringLiteral("libc.so.6"), QStringLiteral("libm.so.6"),
                                 QStringLiteral("libstdc++.so.6"), QStringLiteral("libgcc_s.so.1"),
                                 QStringLiteral("ld-linux-x86-64.so.2")};
    struct Program {
        const char* path;
        const std::vector<vkit::TRuntimeLibrary>& checked;
    } const programs[] = {{VELMORA_PROGRAM, vinstaller::MainSystemLibraries()},
                          {VELMORA_CONFIGURE, vinstaller::MainSystemLibraries()},
                          {VELMORA_DAYSEED, vinstaller::MainSystemLibraries()},
                          {VELMORA_REPRINTA, vinstaller::ViewerLibraries()}};
    for (const Program& program : programs) {
        const QStringList needed = NeededLibraries(QString::fromUtf8(program.path));
        // An unreadable program gives an empty list, and the loop below would then pass without
        // checking anything; this makes that case fail.
        EXPECT_TRUE(needed.contains(QStringLiteral("libQt6Core.so.6"))) << program.path;
        for (const QString& soname : needed) {
            const bool listed = std::any_of(program.checked.begin(), program.checked.end(),
                                            [&](const vkit::TRuntimeLibrary& l) { return l.Soname == soname; });
            EXPECT_TRUE(listed || runtime.contains(soname)) << program.path << " loads " << qPrintable(soname);
        }
    }
}

// Of the three, only the made-up soname may be reported. The C library and Qt Core are certain to
// be found, as this test uses them itself.
TEST(RuntimeLibraries, TheLoaderFindsWhatIsThereAndNotWhatIsNot)
{
    const std::vector<vkit::TRuntimeLibrary> missing =
        vkit::MissingRuntimeLibraries({{QStringLiteral("libc.so.6"), QStringLiteral("libc6")},
                                       {QStringLiteral("libvelmora-absent.so.7"), QStringLiteral("velmora-absent")},
                                       {QStringLiteral("libQt6Core.so.6"), QStringLiteral("libqt6core6")}});
    // Must hold before the first element is read.
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].Package, QStringLiteral("velmora-absent"));
}

} // namespace
