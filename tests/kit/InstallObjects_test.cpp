/*
 * Builds small trees of install components and checks how they are ordered, nested, selected,
 * counted for progress and notified of events. Components are created through m_script and sit
 * under m_install until SetContainer moves them; files come from AddFile and take part in a Run
 * after Ship. Refusals are compared by their exact text, which ErrorOf catches, so rewording a
 * message in the kit breaks these tests. Several tests attach handlers that write to local
 * variables, and those locals have to outlive the runs that call them.
 */
#include "tests/kit/ScriptFixture.h"

#include <map>

namespace {

using vkit::TInstallType;

class InstallObjects : public ScriptFixture {
protected:
    // Catches only vkit::Exception; another exception type passes through and fails the test. "no
    // error" is an ordinary result, so a test can also expect that nothing was thrown.
    template <typename Body>
    static QString ErrorOf(Body body)
    {
        try {
            body();
        } catch (const vkit::Exception& error) {
            return error.Message();
        }
        return QStringLiteral("no error");
    }

    // Lists the names by helper index, so comparing the result checks the order as well as the
    // membership.
    QStringList HelperNames(const vkit::TInstallContainer& container) const
    {
        QStringList names;
        for (int i = 0; i < container.HelperCount(); ++i)
            names.append(container.Helper(i)->Name());
        return names;
    }
};

// Stands for the database-engine installer, which always comes first.
class EngineInstaller : public vkit::TFileContainer {
public:
    using TFileContainer::TFileContainer;
    // The class name is all that sets this type apart from a plain TFileContainer, so the first
    // place it gets among the helpers rests on this string.
    QString ClassName() const override { return QStringLiteral("TInstallBDE"); }
};

// Differs from its base only in a class name that is not registered, which is enough for Create to
// refuse it.
class Unregistered : public vkit::TInstallObject {
public:
    using TInstallObject::TInstallObject;
    QString ClassName() const override { return QStringLiteral("TUnregistered"); }
};

TEST(KitPercent, NearestWithHalvesToEven)
{
    // The eighths land on exact halves: 12.5 gives 12, 37.5 gives 38 and 62.5 gives 62, so a half
    // goes to the even neighbour. A whole of 0 gives 0 even with a part of 5, which avoids a
    // division by zero.
    struct Case {
        double part, whole;
        int expected;
    } const cases[] = {{1, 8, 12}, {3, 8, 38}, {5, 8, 62}, {1, 3, 33}, {8, 8, 100}, {0, 0, 0}, {5, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(vkit::NearestPercent(c.part, c.whole), c.expected) << c.part << "/" << c.whole;
}

TEST_F(InstallObjects, HelpersStandByOrderCodeNewestFirstAndTheEngineInstallerFirstOfAll)
{
    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Programs"));
    AddFile(dir, QStringLiteral("a.txt"), "a");
    AddFile(dir, QStringLiteral("b.txt"), "b");
    AddFile(dir, QStringLiteral("c.txt"), "c");
    EXPECT_EQ(HelperNames(dir),
              (QStringList{QStringLiteral("ifctxt"), QStringLiteral("ifbtxt"), QStringLiteral("ifatxt")}));

    auto& registry = m_script.Create<vkit::TInstallRegistry>(QStringLiteral("Keys"));
    auto& group = m_script.Create<vkit::TInstallGroup>(QStringLiteral("Samples"));
    auto& engine = m_script.Create<EngineInstaller>(QStringLiteral("Engine"));
    // The order code counts before age: Programs was created before Keys and yet stands ahead of
    // it, where newest first alone would reverse them. Engine leads the whole list.
    EXPECT_EQ(HelperNames(m_install), (QStringList{QStringLiteral("Engine"), QStringLiteral("Samples"),
                                                   QStringLiteral("Programs"), QStringLiteral("Keys")}));
    // The registry object is a helper but not a file container, so three of the four helpers
    // count, and index 1 is the group that follows Engine.
    EXPECT_EQ(m_install.FileContainerCount(), 3);
    EXPECT_EQ(m_install.FileContainers(1), &group);
    EXPECT_EQ(dir.Description, QStringLiteral("Install Directory 2"));
    // Specifier names must be unique in the script: the first container gets the plain name and
    // the next one a numbered suffix.
    EXPECT_EQ(dir.OwnSpecifier()->Name(), QStringLiteral("psFileContainer"));
    EXPECT_EQ(group.OwnSpecifier()->Name(), QStringLiteral("psFileContainer1"));
    EXPECT_EQ(engine.Container(), &m_install);
    EXPECT_EQ(registry.OrderCode(), 8500);

    // Helper 0 of this directory is a file, not a group, so the typed access is refused instead of
    // returning a wrongly cast pointer.
    EXPECT_EQ(ErrorOf([&] { dir.Comp<vkit::TInstallGroup>(0); }),
              QStringLiteral("Bad call to the Comp procedure which returns a TInstallObject for a TInstallContainer "
                             "component. The parameters are probably reversed. Index: 0, ComponentType: "
                             "TCustomInstallGroup"));
    // The three files have indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(ErrorOf([&] { dir.Helper(3); }),
              QStringLiteral("Tried to reference a helper component in the following component: Programs. The "
                             "following index was used: 3"));
    EXPECT_EQ(ErrorOf([&] { m_install.AddHelper(nullptr); }),
              QStringLiteral("Cannot add a blank base helper component to Install"));
    EXPECT_EQ(ErrorOf([&] { m_script.Create<Unregistered>(QStringLiteral("Bare")); }),
              QStringLiteral("Class must declare a registered type"));
}

TEST_F(InstallObjects, CircularReferencesAndWrongGroupContainersAreRefused)
{
    auto& outer = m_script.Create<vkit::TInstallGroup>(QStringLiteral("Outer"));
    auto& inner = m_script.Create<vkit::TInstallGroup>(QStringLiteral("Inner"));
    inner.SetContainer(&outer);
    // Inner already sits under Outer, so this move would close a loop. The check on Container
    // below shows that a refused move leaves the old parent in place.
    EXPECT_EQ(ErrorOf([&] { outer.SetContainer(&inner); }), QStringLiteral("Circular reference"));
    EXPECT_EQ(ErrorOf([&] { outer.AddHelper(&outer); }), QStringLiteral("Circular reference"));
    EXPECT_EQ(outer.Container(), &m_install);

    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Dir"));
    EXPECT_EQ(ErrorOf([&] { inner.SetContainer(&dir); }),
              QStringLiteral("A TInstallGroup component can only be contained by a TInstall, or another TInstallGroup "
                             "component"));
    // A null container does not detach the group: it falls back to the main install object.
    inner.SetContainer(nullptr);
    EXPECT_EQ(inner.Container(), &m_install);

    auto& file = AddFile(dir, QStringLiteral("one.txt"), "1");
    EXPECT_EQ(ErrorOf([&] { file.SetContainer(&m_script.Create<vkit::TGrabCall>(QStringLiteral("Grab"))); }),
              QStringLiteral("The following TInstallFile component ifonetxt requires the Container property to be a "
                             "component descended from the TFileContainer component"));
    auto& other = m_script.Create<vkit::TInstallFile>(QStringLiteral("Other"));
    other.SetContainer(&dir);
    // The upper-cased path still clashes with the file already in the directory, so names are
    // compared without regard to case. The message quotes the path as it was passed in.
    EXPECT_EQ(ErrorOf([&] { other.SetSource(file.SourcePath().toUpper()); }),
              QStringLiteral("There is already a file with the name :%1").arg(file.SourcePath().toUpper()));

    // Freeing a directory also frees the files in it, so file and dir must not be used after this.
    // The two containers left are Outer and Inner, which went back to the install object above.
    m_script.Free(dir);
    EXPECT_EQ(m_install.FileContainerCount(), 2);
    EXPECT_EQ(m_script.FindComponent(QStringLiteral("ifonetxt")), nullptr);
}

TEST_F(InstallObjects, AnExcludedGroupSkipsEverythingBelowIt)
{
    auto& group = m_script.Create<vkit::TInstallGroup>(QStringLiteral("Samples"));
    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Data"));
    dir.SetContainer(&group);
    dir.SetDestDir(QStringLiteral("\\data"));
    auto& inGroup = AddFile(dir, QStringLiteral("sample.db"), "sample");
    auto& registry = m_script.Create<vkit::TInstallRegistry>(QStringLiteral("SampleKeys"));
    registry.SetContainer(&group);
    // Only the text of the entry is set; the key looked for below, SOFTWARE\MyStuff, comes from
    // the defaults.
    registry.AddEntry().SetText(QStringLiteral("yes"));
    auto& main = AddFile(m_install, QStringLiteral("velmora"), "program");
    Ship({&inGroup, &main});

    // The flag is changed on the group alone. The file two levels down and the registry object
    // must both follow it, while velmora, directly under the install object, is still installed.
    group.Include = false;
    Run([&] { registry.Process(); });
    EXPECT_TRUE(QFileInfo::exists(Target(QStringLiteral("velmora"))));
    EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("data/sample.db"))));
    EXPECT_FALSE(m_platform.Registry().KeyExists(vos::RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\MyStuff")));

    // The second run differs from the first only in this flag, which shows that Include is looked
    // at on each run and that the earlier skip leaves no lasting mark.
    group.Include = true;
    Run([&] { registry.Process(); });
    EXPECT_EQ(Read(Target(QStringLiteral("data/sample.db"))), "sample");
    EXPECT_TRUE(m_platform.Registry().KeyExists(vos::RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\MyStuff")));
}

TEST_F(InstallObjects, InstallTypesSelectAndCustomTakesEveryIncludedObject)
{
    auto& compact = AddFile(m_install, QStringLiteral("compact.txt"), "c");
    compact.SetInstallTypes({TInstallType::itCompact});
    auto& excluded = AddFile(m_install, QStringLiteral("excluded.txt"), "x");
    excluded.Include = false;
    auto& none = AddFile(m_install, QStringLiteral("full.txt"), "f");
    // An empty set would leave a file that no install type selects, so it is turned into a set
    // holding just itFull.
    none.SetInstallTypes({});
    EXPECT_EQ(none.InstallTypes(), (vkit::TInstallTypeSet{TInstallType::itFull}));
    Ship({&compact, &excluded, &none});

    // Neither file lists itDefault, so neither is installed. Custom below ignores the lists and
    // takes both, but it does not override Include, so excluded.txt stays out.
    m_install.SetCurrentInstallType(TInstallType::itDefault);
    Run();
    EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("compact.txt"))));
    EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("full.txt"))));

    m_install.SetCurrentInstallType(TInstallType::itCustom);
    // The type was set on the install object only; the file reports it from above.
    EXPECT_EQ(compact.CurrentInstallType(), TInstallType::itCustom);
    Run();
    EXPECT_TRUE(QFileInfo::exists(Target(QStringLiteral("compact.txt"))));
    EXPECT_TRUE(QFileInfo::exists(Target(QStringLiteral("full.txt"))));
    EXPECT_FALSE(QFileInfo::exists(Target(QStringLiteral("excluded.txt"))));
}

TEST_F(InstallObjects, ProgressFiguresOfAThreeLevelTree)
{
    auto& group = m_script.Create<vkit::TInstallGroup>(QStringLiteral("Group"));
    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Dir"));
    dir.SetContainer(&group);
    dir.SetDestDir(QStringLiteral("dir"));
    auto& empty = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Empty"));
    empty.SetDestDir(QStringLiteral("empty"));
    // f2 is added before f1 because the newest helper comes first, so f1 is handled first.
    auto& f2 = AddFile(dir, QStringLiteral("f2"), "222");
    auto& f1 = AddFile(dir, QStringLiteral("f1"), "1");
    auto& f3 = AddFile(group, QStringLiteral("f3"), "3333");
    auto& f4 = AddFile(m_install, QStringLiteral("f4"), "44444444");
    auto& zero = AddFile(empty, QStringLiteral("zero"), "");
    // The percentages below follow from the sizes: f1 has 1 byte and f2 has 3, so Dir holds 4; f3
    // adds 4, so Group holds 8; f4 adds 8, so Install holds 16. The empty file adds nothing.
    Ship({&f1, &f2, &f3, &f4, &zero});

    std::map<QString, std::map<QString, int>> figures; // container -> file -> overall percent
    QStringList order;
    for (vkit::TFileContainer* container :
         std::initializer_list<vkit::TFileContainer*>{&dir, &group, &m_install, &empty}) {
        // The loop variable is captured by value because each handler must keep its own container
        // after the loop ends; a reference would dangle by the time Run calls it.
        container->OnStatus = [&, container](vkit::TCustomInstallFile& file, int, int total) {
            // Keeps the highest total seen while a file is being handled, which is the container's
            // figure once that file is done. The lookup creates the entry at 0, so a file that
            // only reports 0 still appears in the map.
            int& figure = figures[container->Name()][file.FileName()];
            figure = std::max(figure, total);
            if (container == &m_install && (order.isEmpty() || order.last() != file.FileName()))
                order.append(file.FileName());
        };
    }
    Run();
    // Nested containers come before a container's own files: f3 follows the files of Dir, and f4
    // comes last.
    EXPECT_EQ(order, (QStringList{QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f3"),
                                  QStringLiteral("zero"), QStringLiteral("f4")}));
    EXPECT_EQ(figures["Dir"], (std::map<QString, int>{{QStringLiteral("f1"), 25}, {QStringLiteral("f2"), 100}}));
    // Group measures against its own 8 bytes: 1/8 is 12.5 and rounds to the even 12, 4/8 is 50 and
    // 8/8 is 100.
    EXPECT_EQ(
        figures["Group"],
        (std::map<QString, int>{{QStringLiteral("f1"), 12}, {QStringLiteral("f2"), 50}, {QStringLiteral("f3"), 100}}));
    // Out of 16 bytes, f1 gives 6.25, shown as 6, then 4/16 is 25 and 8/16 is 50. The empty file
    // leaves the figure at 50 until f4 completes it.
    EXPECT_EQ(figures["Install"], (std::map<QString, int>{{QStringLiteral("f1"), 6},
                                                          {QStringLiteral("f2"), 25},
                                                          {QStringLiteral("f3"), 50},
                                                          {QStringLiteral("zero"), 50},
                                                          {QStringLiteral("f4"), 100}}));
    // Nothing out of nothing is reported as 0, so a container holding only empty files never
    // reaches 100.
    EXPECT_EQ(figures["Empty"], (std::map<QString, int>{{QStringLiteral("zero"), 0}}));
}

TEST_F(InstallObjects, EachWrongEventParameterIsRefusedWithItsMessage)
{
    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Dir"));
    auto& file = AddFile(dir, QStringLiteral("a.txt"), "a");
    Ship({&file});
    vkit::TFileStatusParameter status;
    vkit::TDiskParameter disk;
    const auto list = [](std::vector<vkit::TKitObject*> items) {
        auto made = std::make_unique<vkit::TParameterList>();
        made->Items = std::move(items);
        return made;
    };
    // With nil set, a null pointer is passed. With nil clear and no list, the file itself is
    // passed, a valid kit object of the wrong type. Otherwise the list is passed.
    struct Case {
        int code;
        std::unique_ptr<vkit::TParameterList> po;
        bool nil;
        QString message;
    };
    // The cases are pushed one at a time because each owns its list through a unique_ptr, and an
    // initializer list would have to copy them.
    std::vector<Case> cases;
    cases.push_back({1008, nullptr, true, QStringLiteral("Dir got a nil PO parameter")});
    cases.push_back({1009, nullptr, false, QStringLiteral("DoInformationEventControl--PO is not a TList object")});
    cases.push_back({1010, list({&file}), false,
                     QStringLiteral("DoInformationEventControl--Not engouh parameters for status event")});
    cases.push_back(
        {1008, list({&status, &status}), false, QStringLiteral("DoInformationEventControl says bad first parameter")});
    cases.push_back(
        {1008, list({&file, &file}), false, QStringLiteral("DoInformationEventControl says bad second parameter")});
    cases.push_back(
        {1011, list({&disk, &disk}), false, QStringLiteral("DoInformationEventControl says bad 1 parameter")});
    cases.push_back(
        {1011, list({&file, &status}), false, QStringLiteral("DoInformationEventControl says bad 2 parameter")});
    cases.push_back(
        {1003, list({&file}), false, QStringLiteral("DoInformationEventControl parameter is not TInstallFile")});
    QStringList messages;
    // The bad calls are made from inside a run because the directory looks at the parameters only
    // while it is busy; made outside, they would all give "no error".
    file.OnBeforeInstall = [&](vkit::TCustomInstallFile& self) {
        for (Case& c : cases) {
            vkit::TKitObject* po = c.nil ? nullptr : c.po ? static_cast<vkit::TKitObject*>(c.po.get()) : &self;
            messages.append(ErrorOf([&] { dir.DoInformationEventControl(&self, c.code, po); }));
        }
    };
    Run();
    // The loop below indexes messages by case, so the sizes must match first. Equal sizes also
    // show that the handler ran exactly once.
    ASSERT_EQ(messages.size(), static_cast<qsizetype>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(messages[static_cast<qsizetype>(i)], cases[i].message) << i;
    // An idle container neither handles nor passes anything on.
    EXPECT_EQ(ErrorOf([&] { dir.DoInformationEventControl(&file, 1008, nullptr); }), QStringLiteral("no error"));
}

TEST_F(InstallObjects, ComponentCallsReachTheGrabberInOrder)
{
    auto& dir = m_script.Create<vkit::TInstallDirectory>(QStringLiteral("Dir"));
    auto& file = AddFile(dir, QStringLiteral("a.txt"), "a");
    auto& grab = m_script.Create<vkit::TGrabCall>(QStringLiteral("Grab"));
    grab.SetContainer(&dir);
    Ship({&file});
    QList<int> calls;
    QString status;
    grab.OnCall = [&](vkit::TInstallContainer* container, int call, vkit::TKitObject* po) {
        EXPECT_EQ(container, &dir);
        // Repeats of the same call in a row are folded into one entry, so the expected list fixes
        // the order of the calls but not how often each is sent.
        if (calls.isEmpty() || calls.last() != call)
            calls.append(call);
        // The cast gives null for a null or different parameter, so calls without a message leave
        // status unchanged.
        if (auto* message = dynamic_cast<vkit::TMessageParameter*>(po))
            status = message->Text;
    };
    Run();
    EXPECT_EQ(calls, (QList<int>{-990, -999, -992, -997, -998, -996, -989}));
    // Sent after the run has ended, and it still reaches the grabber. It comes after the check on
    // calls because it may add an entry to that list.
    dir.ShowStatus(QStringLiteral("Copying the menus"));
    EXPECT_EQ(status, QStringLiteral("Copying the menus"));
    EXPECT_FALSE(grab.IsTreeObject());
}

} // namespace
