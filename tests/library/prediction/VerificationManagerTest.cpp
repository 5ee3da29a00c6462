/*
 * Pins down the behaviour of CVerifyMgr, which keeps run settings and sorts violation marks into
 * six sets: flow or NWW, each by system, site or controller. AddViolation picks one set from a
 * level and a kind and enters the id there. The sets are handed out as shared pointers, so several
 * tests fetch a set first, then mark or clear through the manager and look at the result through
 * the pointer they hold. Each test builds its own manager, so no marks carry over between them.
 */
#include "zamcore/CVerifyMgr.h"
#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>

using namespace zam;

TEST(VerificationManager, newManager_onlyDisplayWarningIsSet)
{
    CVerifyMgr m;
    EXPECT_TRUE(m.DisplayWarning());
    EXPECT_FALSE(m.RunningAuto());
    EXPECT_FALSE(m.HasViolations());
    EXPECT_FALSE(m.NeedToRunVer());
    EXPECT_FALSE(m.ShownDialog());
    EXPECT_FALSE(m.ControllerLostFocus());
    EXPECT_FALSE(m.RunVerify());
    EXPECT_FALSE(m.Abort());
    EXPECT_FALSE(m.RunForSynch());
    EXPECT_EQ(m.TotalViolations(), 0);
    EXPECT_EQ(m.VerMode(), 0);
    EXPECT_TRUE(m.LastVerificationXML().isEmpty());
    EXPECT_TRUE(m.LastControllerKey().isEmpty());
    EXPECT_FALSE(m.VerStatus().isValid());
    EXPECT_EQ(m.ReminderForm(), nullptr);
    // The six sets exist from construction, so a caller may fetch and hold one before anything is
    // marked. The null check is an ASSERT because the next line dereferences the pointer.
    for (const auto& d : {m.FlowViolationsByController(), m.FlowViolationsBySite(), m.FlowViolationsBySystem(),
                          m.NWWViolationsByController(), m.NWWViolationsBySite(), m.NWWViolationsBySystem()}) {
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->empty());
    }
}

TEST(VerificationManager, propertiesStoreWhatIsSet)
{
    CVerifyMgr m;
    m.setLastVerificationXML("<xml/>");
    m.setVerMode(1);
    m.setTotalViolations(12);
    m.setLastObjectType("Controller");
    m.setLastControllerKey("CON7");
    m.setVerStatus(1);
    // The form lives on the stack, so a manager that took ownership and deleted it would break
    // here.
    QObject form;
    m.setReminderForm(&form);
    EXPECT_EQ(m.LastVerificationXML(), QStringLiteral("<xml/>"));
    EXPECT_EQ(m.VerMode(), 1);
    EXPECT_EQ(m.TotalViolations(), 12);
    EXPECT_EQ(m.LastObjectType(), QStringLiteral("Controller"));
    EXPECT_EQ(m.LastControllerKey(), QStringLiteral("CON7"));
    EXPECT_EQ(m.VerStatus().toInt(), 1);
    EXPECT_EQ(m.ReminderForm(), &form);
    m.setReminderForm(nullptr);
    EXPECT_EQ(m.ReminderForm(), nullptr);
}

// The manager keeps the program's window without owning it: the window's own parent deletes it, and
// the manager then reads null instead of a dangling pointer (and never deletes it a second time).
TEST(VerificationManager, reminderForm_isNotOwnedAndReadsNullOnceGone)
{
    CVerifyMgr m;
    {
        // The parent dies at the end of this block and deletes the form with it, while the manager
        // outlives both.
        QObject parent;
        auto* form = new QObject(&parent);
        m.setReminderForm(form);
        EXPECT_EQ(m.ReminderForm(), form);
    }
    EXPECT_EQ(m.ReminderForm(), nullptr);
}

// Level 0, 1 or 2 selects system, site or controller, and any other level marks nothing. Kind 0 is
// flow and a nonzero kind is NWW, so {1, 7, 12} enters 12 in NWWSite. Numeric text such as "2"
// counts as its number, and an empty variant counts as 0.
TEST(VerificationManager, addViolation_choosesTheSetByLevelAndKind)
{
    struct Case {
        QVariant level, kind;
        qint32 id;
        const char* set; // nullptr: no set changes
    } cases[] = {
        {0, 0, 1, "FlowSystem"},
        {1, 0, 12, "FlowSite"},
        {2, 0, 40, "FlowController"},
        {0, 1, 1, "NWWSystem"},
        {1, 7, 12, "NWWSite"},
        {2, 1, 40, "NWWController"},
        {3, 0, 5, nullptr},
        {-1, 1, 5, nullptr},
        {QStringLiteral("2"), 0, 41, "FlowController"},
        {QVariant(), 0, 1, "FlowSystem"},
        {1.0, QVariant(), 13, "FlowSite"},
    };
    for (const auto& c : cases) {
        // A fresh manager for each case lets the loop below demand that every set but the chosen
        // one is empty.
        CVerifyMgr m;
        const std::map<QString, ViolationDictionaryPtr> sets{{"FlowSystem", m.FlowViolationsBySystem()},
                                                             {"FlowSite", m.FlowViolationsBySite()},
                                                             {"FlowController", m.FlowViolationsByController()},
                                                             {"NWWSystem", m.NWWViolationsBySystem()},
                                                             {"NWWSite", m.NWWViolationsBySite()},
                                                             {"NWWController", m.NWWViolationsByController()}};
        m.AddViolation(c.level, c.kind, c.id);
        m.AddViolation(c.level, c.kind, c.id); // marking twice leaves one entry
        for (const auto& [name, d] : sets) {
            if (c.set && name == QLatin1String(c.set)) {
                // The id is both key and value, which is why a repeated mark leaves a single
                // entry.
                EXPECT_EQ(*d, (ViolationDictionary{{c.id, c.id}})) << c.set;
            } else {
                EXPECT_TRUE(d->empty()) << name.toStdString() << " for " << (c.set ? c.set : "none");
            }
        }
    }
}

TEST(VerificationManager, addViolation_textThatIsNoNumber_isATypeMismatch)
{
    CVerifyMgr m;
    try {
        m.AddViolation(QStringLiteral("site"), 0, 1);
        FAIL() << "no error";
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), errTypeMismatch);
    }
    // The level is valid here, so it is the kind that fails to convert. The site's flow set stays
    // empty, as a failed call enters nothing.
    EXPECT_THROW(m.AddViolation(1, QStringLiteral("flow"), 1), ZamError);
    EXPECT_TRUE(m.FlowViolationsBySite()->empty());
}

TEST(VerificationManager, clear_emptiesTheSetsCallersHold)
{
    CVerifyMgr m;
    // Fetched before the marks and the clear: the sets must be emptied in place, since swapping in
    // new ones would leave this holder with the old entries.
    const auto held = m.NWWViolationsByController();
    m.AddViolation(2, 1, 40);
    m.AddViolation(1, 0, 3);
    m.AddViolation(0, 0, 1);
    EXPECT_TRUE(held->contains(40));
    m.ClearViolationDics();
    EXPECT_TRUE(held->empty());
    EXPECT_TRUE(m.FlowViolationsBySite()->empty());
    EXPECT_TRUE(m.FlowViolationsBySystem()->empty());
}

TEST(VerificationManager, replacedSet_isUsed_andAMissingSetRaises91)
{
    CVerifyMgr m;
    auto mine = std::make_shared<ViolationDictionary>();
    m.setFlowViolationsBySite(mine);
    m.AddViolation(1, 0, 8);
    EXPECT_TRUE(mine->contains(8));
    // A null set is accepted here; the error comes only when a mark or a clear needs that set.
    m.setNWWViolationsBySite(nullptr);
    try {
        m.AddViolation(1, 1, 8);
        FAIL() << "no error";
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), errObjectNotSet);
    }
    EXPECT_THROW(m.ClearViolationDics(), ZamError);
    // A mark in another set still works.
    m.AddViolation(2, 0, 9);
    // Level 2 with kind 0 goes to the controllers' flow set, so the missing NWW site set does not
    // matter. The mark follows the failed clear, so the check does not depend on how far that
    // clear got.
    EXPECT_TRUE(m.FlowViolationsByController()->contains(9));
}
