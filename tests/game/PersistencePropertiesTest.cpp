/*
 * Exercises typed saved values from both sides: a test writes through a property and reads the raw
 * entry from the store, or plants a raw entry and reads it through the property. The fixture
 * supplies an empty in-memory store, made current for each test, and a log capture that shows
 * which failures were reported. Dates have a second layer, a 64-bit code holding ticks and kind
 * bits, which is tested directly without a store. Local dates depend on the process-wide TZ
 * setting, so a zone scope must be alive during both encoding and decoding.
 */
#include <gtest/gtest.h>

#include <limits>

#include "PersistenceFixtures.h"
#include "engine/reflect/Codec.h"
#include "game/persistence/BoolProperty.h"
#include "game/persistence/DateTimeProperty.h"
#include "game/persistence/DynamicBoolProperty.h"
#include "game/persistence/DynamicIntProperty.h"
#include "game/persistence/DynamicStringProperty.h"
#include "game/persistence/FloatProperty.h"
#include "game/persistence/IntProperty.h"
#include "game/persistence/LongProperty.h"
#include "game/persistence/StringProperty.h"

using namespace Corvex::PersistenceStorage;
using persisttest::FreshSave;
using persisttest::ScopedTimeZone;

// Unnamed is left out of the registration below on purpose: it shows that a member without
// registered text contributes its number, 7, to a dynamic key.
enum class Ratio { RATIO_9_16 = 0, RATIO_3_4 = 1, Unnamed = 7 };
EC_ENUM(Ratio, {"RATIO_9_16", Ratio::RATIO_9_16}, {"RATIO_3_4", Ratio::RATIO_3_4});

namespace {

using Properties = FreshSave;

TEST_F(Properties, ANewInstallationReadsDefaultsAndALongReadsZero) {
    BoolProperty on("b_on", true), off("b_off", false);
    IntProperty i("i", 3);
    FloatProperty f("f", 0.5f);
    StringProperty s("s", "hello");
    LongProperty l("l", 42);
    EXPECT_TRUE(on.Value());
    EXPECT_FALSE(off.Value());
    EXPECT_EQ(i.Value(), 3);
    EXPECT_EQ(f.Value(), 0.5f);
    EXPECT_EQ(s.Value(), "hello");
    EXPECT_EQ(l.Value(), 0);               // absent reads the text "0", whatever the default
    EXPECT_TRUE(store.Entries().empty());  // reading writes nothing
}

TEST_F(Properties, EachTypeWritesItsOwnStoredForm) {
    BoolProperty b("bool", true);
    b.SetValue(false);
    // The fallback of -1 tells a stored 0 from a missing entry, which a fallback of 0 would hide.
    EXPECT_EQ(store.GetInt("bool", -1), 0);
    EXPECT_FALSE(b.Value());
    b.SetValue(true);
    EXPECT_EQ(store.GetInt("bool", -1), 1);

    // A long is kept as decimal text, since 5,000,000,000 does not fit the store's 32-bit
    // integers. The minimum is tried as well because its magnitude has no positive int64_t
    // counterpart.
    LongProperty big("long", 0);
    big.SetValue(5'000'000'000);
    EXPECT_EQ(store.GetString("long"), "5000000000");
    EXPECT_EQ(big.Value(), 5'000'000'000);
    big.SetValue(std::numeric_limits<int64_t>::min());
    EXPECT_EQ(store.GetString("long"), "-9223372036854775808");
    EXPECT_EQ(big.Value(), std::numeric_limits<int64_t>::min());

    FloatProperty f("float", 0.f);
    f.SetValue(0.08f);
    EXPECT_EQ(store.GetFloat("float", 0.f), 0.08f);
    StringProperty s("text", "");
    s.SetValue("a b");
    EXPECT_EQ(store.GetString("text"), "a b");
}

TEST_F(Properties, ABoolIsTrueOnlyForTheIntegerOne) {
    // The default is true, so a false result below can come only from the stored number and not
    // from falling back.
    BoolProperty b("flag", true);
    for (int32_t stored : {0, 2, -1, 100}) {
        store.SetInt("flag", stored);
        EXPECT_FALSE(b.Value()) << stored;
    }
    store.SetInt("flag", 1);
    EXPECT_TRUE(b.Value());
}

TEST_F(Properties, IncreaseAddsToWhatIsStored) {
    IntProperty i("i", 0);
    // Nothing is stored yet, so the sum starts from the default: 0 + -1 = -1. The fallback of 99
    // proves that the result was written.
    i.Increase(-1);
    EXPECT_EQ(store.GetInt("i", 99), -1);
    LongProperty l("l", 0);
    l.Increase(3'000'000'000);
    l.Increase(-1);
    EXPECT_EQ(store.GetString("l"), "2999999999");
}

// Counters and money stop at the ends of their range instead of wrapping to the other end.
TEST_F(Properties, IncreaseHoldsAtTheEndsOfTheRange) {
    constexpr int32_t imax = std::numeric_limits<int32_t>::max(),
                      imin = std::numeric_limits<int32_t>::min();
    constexpr int64_t lmax = std::numeric_limits<int64_t>::max(),
                      lmin = std::numeric_limits<int64_t>::min();
    // The last two rows stay in range and must not be clamped: imax + imin is exactly -1. The
    // second passes the end by 4 and is held at imax.
    const struct {
        int32_t start, add, want;
    } ints[] = {{imax, 1, imax},
                {imax - 1, 5, imax},
                {imin, -1, imin},
                {imax, imin, -1},
                {imax, -1, imax - 1}};
    for (const auto& c : ints) {
        IntProperty i("i", c.start);
        DynamicIntProperty<int32_t> d("d", c.start);
        // Clears what the previous row wrote. With no entry, both integer properties start from
        // their default, which is the row's start value.
        store.DeleteAll();
        i.Increase(c.add);
        d.Increase(7, c.add);
        EXPECT_EQ(i.Value(), c.want) << c.start << " + " << c.add;
        EXPECT_EQ(d[7], c.want) << c.start << " + " << c.add;
    }
    // The first row overshoots by one: lmax - 49,999 + 50,000 is lmax + 1, held at lmax. The third
    // falls one below lmin and is held there.
    const struct {
        int64_t start, add, want;
    } longs[] = {
        {lmax - 49'999, 50'000, lmax}, {lmax, lmax, lmax}, {lmin + 1, -2, lmin}, {lmin, lmax, -1}};
    for (const auto& c : longs) {
        LongProperty l("l", 0);
        // The start has to be stored, because an absent long reads zero and ignores its default.
        l.Set(c.start);
        l.Increase(c.add);
        EXPECT_EQ(l.Value(), c.want) << c.start << " + " << c.add;
    }
}

// A long reads every integer kind of entry it may meet; what it cannot read is logged once, and
// writing over it says what was lost.
TEST_F(Properties, ALongReadsAnyIntegerKindAndSaysWhatItCannot) {
    // Each row plants one raw entry under the key "l". The flag readable decides whether the read
    // and the later overwrite must each log a line. The whole float, 1.5e9, is exactly
    // representable, so no digits are lost on the way to an integer.
    const struct {
        const char* name;
        void (*store)(ec::KeyValueStore&);
        int64_t want;
        bool readable;
    } cases[] = {
        {"int", [](ec::KeyValueStore& s) { s.SetInt("l", 150'000); }, 150'000, true},
        {"negative int", [](ec::KeyValueStore& s) { s.SetInt("l", -7); }, -7, true},
        {"text", [](ec::KeyValueStore& s) { s.SetString("l", "5000000000"); }, 5'000'000'000, true},
        {"whole float", [](ec::KeyValueStore& s) { s.SetFloat("l", 1.5e9f); }, 1'500'000'000, true},
        {"fraction", [](ec::KeyValueStore& s) { s.SetFloat("l", 2.5f); }, 0, false},
        {"float beyond the range", [](ec::KeyValueStore& s) { s.SetFloat("l", 1e30f); }, 0, false},
        {"other text", [](ec::KeyValueStore& s) { s.SetString("l", "lots"); }, 0, false},
        {"empty text", [](ec::KeyValueStore& s) { s.SetString("l", ""); }, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteAll();
        // Emptied for each row, so the counts below belong to this row alone.
        log.lines.clear();
        c.store(store);
        LongProperty l("l", 9);
        EXPECT_EQ(l.Value(), c.want);
        // The second read returns the same value but must not add a second log line.
        EXPECT_EQ(l.Value(), c.want);
        EXPECT_EQ(log.CountContaining("LongProperty l"), c.readable ? 0 : 1);
        // Writing succeeds either way and leaves plain text "12"; only replacing an unreadable
        // entry is reported.
        l.Set(12);
        EXPECT_EQ(log.CountContaining("writing 12 over"), c.readable ? 0 : 1);
        EXPECT_EQ(store.GetString("l"), "12");
    }
}

TEST_F(Properties, ALongHoldingOtherTextReadsZeroAndSaysSo) {
    LongProperty l("l", 5);
    // The whole text must be a number that fits: leading space, trailing letters, a fraction and a
    // value beyond int64_t all fail. One property object reads five different bad texts and
    // reports each, so an earlier report does not silence a later one about new text.
    for (const char* text : {"", "12abc", " 7", "99999999999999999999", "1.5"}) {
        store.SetString("l", text);
        EXPECT_EQ(l.Value(), 0) << text;
    }
    EXPECT_EQ(log.CountContaining("LongProperty l"), 5);
}

TEST_F(Properties, DynamicKeysArePrefixAndMemberText) {
    DynamicBoolProperty<int32_t> unlocked("skin_unlocked_PLAYER_HELMET", false);
    // The key is the prefix followed directly by the member's text, with no separator: prefix +
    // "3". Member 4 has no entry and so gives the default.
    unlocked.Set(3, true);
    EXPECT_EQ(store.GetInt("skin_unlocked_PLAYER_HELMET3", -1), 1);
    EXPECT_TRUE(unlocked[3]);
    EXPECT_FALSE(unlocked[4]);

    DynamicBoolProperty<Ratio> byRatio("test_dynamic_property", true);
    byRatio.Set(Ratio::RATIO_9_16, false);
    byRatio.Set(Ratio::Unnamed, false);
    EXPECT_TRUE(store.HasKey("test_dynamic_propertyRATIO_9_16"));
    EXPECT_TRUE(store.HasKey("test_dynamic_property7"));
    EXPECT_TRUE(byRatio[Ratio::RATIO_3_4]);

    DynamicIntProperty<std::string> counts("count_", 10);
    // An absent entry counts from the default: 10 + 5 = 15.
    counts.Increase("red", 5);
    EXPECT_EQ(store.GetInt("count_red", 0), 15);
    DynamicStringProperty<std::optional<int32_t>> names("name", "?");
    // An empty optional adds no text, so the key is the bare prefix "name", distinct from "name2".
    names.Set(std::nullopt, "bare");
    names.Set(2, "two");
    EXPECT_EQ(store.GetString("name"), "bare");
    EXPECT_EQ(store.GetString("name2"), "two");
}

TEST(DateCode, CalendarAndKindBits) {
    std::string error;
    EXPECT_EQ(DateTime::FromCivil(1970, 1, 1, 0, 0, 0).ticks, DateTime::kUnixEpochTicks);
    EXPECT_EQ(DateTime::FromCivil(2000, 1, 1, 0, 0, 0).ticks, 630'822'816'000'000'000);
    // A tick is 100 ns, so a second has 10,000,000 of them. 23:59:59 is the first tick of the last
    // second, 9,999,999 before the maximum.
    EXPECT_EQ(DateTime::FromCivil(9999, 12, 31, 23, 59, 59).ticks, DateTime::kMaxTicks - 9'999'999);

    // Zero ticks with no kind give code 0, so an unspecified date adds no bits.
    EXPECT_EQ(EncodeDateCode(DateTime{}, error), 0);
    const DateTime utc = DateTime::FromCivil(2026, 7, 1, 16, 0, 0, DateTimeKind::Utc);
    const auto code = EncodeDateCode(utc, error);
    ASSERT_TRUE(code);
    // UTC is marked by bit 62, above the range that valid ticks use.
    EXPECT_EQ(*code, utc.ticks | (int64_t{1} << 62));
    EXPECT_EQ(DecodeDateCode(*code, error), utc);

    EXPECT_FALSE(EncodeDateCode(DateTime{DateTime::kMaxTicks + 1, DateTimeKind::Utc}, error));
    EXPECT_FALSE(DecodeDateCode((int64_t{1} << 62) - 1, error));  // ticks beyond the year 9999
    // -1 has every bit set, both kind bits among them, and gives no date.
    EXPECT_FALSE(DecodeDateCode(-1, error));
}

// Local times are stored as the UTC instant with bit 63 set and read back with the offset in force
// at that instant under the zone rules of the moment of reading.
TEST(DateCode, LocalTimesFollowTheZoneRulesInForce) {
    struct Case {
        const char* zone;
        int month;      // July: summer time in the US zone; January: standard time
        int localHour;  // 12:00 local ...
        int localMinute;
        int utcHour;  // ... is this UTC
        int utcMinute;
    };
    const Case cases[] = {
        {"UTC0", 7, 12, 0, 12, 0},
        {"EST5EDT,M3.2.0,M11.1.0", 7, 12, 0, 16, 0},
        {"EST5EDT,M3.2.0,M11.1.0", 1, 12, 0, 17, 0},
        {"IST-5:30", 1, 12, 0, 6, 30},
    };
    for (const Case& c : cases) {
        // Lives for one row; its destructor restores the earlier setting before the next row sets
        // its own.
        ScopedTimeZone tz(c.zone);
        std::string error;
        const DateTime local = DateTime::FromCivil(2026, c.month, 15, c.localHour, c.localMinute, 0,
                                                   DateTimeKind::Local);
        const auto code = EncodeDateCode(local, error);
        ASSERT_TRUE(code) << c.zone << ": " << error;
        // Built from the UTC column without a kind, so the expected code does not depend on the
        // zone conversion under test. For example, 12:00 in July at four hours behind UTC is
        // 16:00.
        const int64_t utcTicks =
            DateTime::FromCivil(2026, c.month, 15, c.utcHour, c.utcMinute, 0).ticks;
        // The bit is set in unsigned arithmetic because bit 63 is the sign bit of int64_t. This is
        // also why a local code is negative.
        EXPECT_EQ(*code,
                  static_cast<int64_t>(static_cast<uint64_t>(utcTicks) | (uint64_t{1} << 63)))
            << c.zone;
        EXPECT_LT(*code, 0);
        EXPECT_EQ(DecodeDateCode(*code, error), local) << c.zone << " month " << c.month;
    }
    // The same stored instant, read after the device moved zones.
    const int64_t julyCode = static_cast<int64_t>(
        static_cast<uint64_t>(DateTime::FromCivil(2026, 7, 15, 16, 0, 0).ticks) |
        (uint64_t{1} << 63));
    const int64_t janCode = static_cast<int64_t>(
        static_cast<uint64_t>(DateTime::FromCivil(2026, 1, 15, 17, 0, 0).ticks) |
        (uint64_t{1} << 63));
    std::string error;
    {
        ScopedTimeZone tz("EST5EDT,M3.2.0,M11.1.0");
        EXPECT_EQ(DecodeDateCode(julyCode, error)->ToString(), "2026-07-15 12:00:00.0000000 local");
        // January is on standard time, five hours behind: 17:00 UTC reads as 12:00. The July code
        // needs only four hours to reach the same clock time.
        EXPECT_EQ(DecodeDateCode(janCode, error)->ToString(), "2026-01-15 12:00:00.0000000 local");
    }
    {
        ScopedTimeZone tz("IST-5:30");
        // 16:00 UTC plus 5:30 is 21:30, so the instant is kept while the clock time changes.
        EXPECT_EQ(DecodeDateCode(julyCode, error)->ToString(), "2026-07-15 21:30:00.0000000 local");
    }
}

TEST_F(Properties, ALocalDateRoundTripsInEveryZoneAndIsStoredNegative) {
    for (const char* zone : persisttest::kZones) {
        ScopedTimeZone tz(zone);
        DateTimeProperty when("when", DateTime{});
        for (int month : {1, 7}) {
            // The extra 1,234,567 ticks are 0.1234567 s and prove that fractions of a second
            // survive the round trip.
            const DateTime local{DateTime::FromCivil(2026, month, 3, 8, 15, 42).ticks + 1234567,
                                 DateTimeKind::Local};
            when.SetValue(local);
            EXPECT_EQ(store.GetString("when").front(), '-') << zone;
            EXPECT_EQ(when.Value(), local) << zone << " month " << month;
        }
    }
    // Each date is written before it is read. Reading first would log, as an absent date is
    // reported.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Properties, AnUnreadableDateLogsEachReadAndGivesTheDefault) {
    const DateTime fallback = DateTime::FromCivil(2001, 2, 3, 4, 5, 6);
    DateTimeProperty when("when", fallback);
    EXPECT_EQ(when.Value(), fallback);  // never written
    EXPECT_EQ(when.Value(), fallback);
    // Unlike a long, a date reports each failed read, even for the same missing entry: two reads,
    // two lines.
    EXPECT_EQ(log.CountContaining("DateTimeProperty when"), 2);
    // Not a number, a number with trailing space, and 2^62 - 1, which parses but holds ticks
    // beyond the year 9999. These three bring the count from 2 to 5.
    for (const char* text : {"abc", "12 ", "4611686018427387903"}) {
        store.SetString("when", text);
        EXPECT_EQ(when.Value(), fallback) << text;
    }
    EXPECT_EQ(log.CountContaining("DateTimeProperty when"), 5);

    // A value that cannot be encoded stores the default instead, and says so.
    when.SetValue(DateTime{DateTime::kMaxTicks + 5, DateTimeKind::Unspecified});
    // The fallback has no kind, so its code is simply its tick count.
    EXPECT_EQ(store.GetString("when"), std::to_string(fallback.ticks));
    EXPECT_EQ(log.CountContaining("storing the default"), 1);
}

}  // namespace
