// Counting the values of data ranges: closed forms that stay exact at any
// size, lower bounds, and "unknown" where nothing is proven.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "datatype/count.h"
#include "datatype/value.h"
#include "datatype/witness.h"
#include "tests/cpp/datatype/data_value_support.h"

namespace trelvanic_datatype {
inline namespace TRELVANIC_TEST_LOCAL {

// Each row counts one restriction on its own. Float counts follow bit patterns. +INF is
// 0x7F800000, so the finite values and infinity of one sign give 2139095041 patterns, and both
// signs give 4278190082 (the -INF..INF row). The unbounded float adds one NaN, giving 4278190083.
// For double 0..1, 1.0 is pattern 4607182418800017408, so +0 through 1.0 give one more than that,
// and -0 brings the count to 4607182418800017410.
TEST(Counting, RestrictionTable) {
  using F = Facet;
  struct Case {
    Dt base;
    std::vector<FacetValue> facets;
    // The count as show() prints it: digits for an exact count, "infinite", "unknown", or ">="
    // before a lower bound. A bare ">=" is a marker that the loop checks by length.
    const char* expected;
  };
  // Integer rows traced: 10..20 inclusive holds 11 values. Exclusive 100..200 keeps 101..199,
  // which is 99. The range 1.5..2.5 holds only 2, and exclusive -2.5..-1 holds only -2. With two
  // maxima the tighter one, 3, wins, leaving 0..3, which is 4. totalDigits 2 allows -99..99, which
  // is 199. A positiveInteger below 3 is 1 or 2. The single dateTime instant gets one value per
  // minute of offset across 28 hours: 28 × 60 + 1 = 1681.
  const Case cases[] = {
      // integer intervals, exact at any size
      {Dt::Integer, {{F::MinInclusive, "10"}, {F::MaxInclusive, "20"}}, "11"},
      {Dt::Integer, {{F::MinExclusive, "100"}, {F::MaxExclusive, "200"}}, "99"},
      {Dt::Integer, {{F::MinInclusive, "7"}, {F::MaxInclusive, "5"}}, "0"},
      {Dt::Integer, {{F::MinInclusive, "1.5"}, {F::MaxInclusive, "2.5"}}, "1"},
      {Dt::Integer, {{F::MinExclusive, "-2.5"}, {F::MaxExclusive, "-1"}}, "1"},
      {Dt::Integer, {{F::MinInclusive, "-100000000000000000000000"}, {F::MaxInclusive, "100000000000000000000000"}},
       "200000000000000000000001"},
      {Dt::Integer, {{F::MinInclusive, "5"}}, "infinite"},
      {Dt::Integer, {{F::MaxInclusive, "5"}, {F::MaxInclusive, "3"}, {F::MinInclusive, "0"}}, "4"},
      {Dt::Integer, {{F::TotalDigits, "2"}}, "199"},
      {Dt::Byte, {}, "256"},
      {Dt::UnsignedLong, {}, "18446744073709551616"},
      {Dt::PositiveInteger, {{F::MaxExclusive, "3"}}, "2"},
      {Dt::NegativeInteger, {{F::MinInclusive, "0"}}, "0"},
      {Dt::Integer, {}, "infinite"},
      {Dt::Integer, {{F::MinInclusive, "abc"}}, "unknown"},
      // dense numbers
      {Dt::Decimal, {{F::MinInclusive, "1"}, {F::MaxInclusive, "1.0"}}, "1"},
      {Dt::Decimal, {{F::MinInclusive, "1"}, {F::MaxExclusive, "1"}}, "0"},
      {Dt::Decimal, {{F::MinInclusive, "1"}, {F::MaxInclusive, "1.001"}}, "infinite"},
      {Dt::Decimal, {{F::MinInclusive, "0"}, {F::MaxInclusive, "1"}, {F::FractionDigits, "2"}}, "101"},
      {Dt::Decimal, {{F::MinExclusive, "0.001"}, {F::MaxExclusive, "0.1"}, {F::FractionDigits, "2"}}, "9"},
      {Dt::Decimal, {{F::MinInclusive, "0"}, {F::MaxInclusive, "1"}, {F::TotalDigits, "2"}}, "unknown"},
      {Dt::Rational, {{F::MinInclusive, "1/3"}, {F::MaxInclusive, "1/2"}}, "unknown"},
      // floating point: the distance of bit patterns; both zeros; NaN only unbounded
      {Dt::Float, {}, "4278190083"},
      {Dt::Double, {}, "18437736874454810627"},
      {Dt::Double, {{F::MinInclusive, "0"}, {F::MaxInclusive, "0"}}, "2"},
      {Dt::Double, {{F::MinInclusive, "0"}, {F::MaxInclusive, "1"}}, "4607182418800017410"},
      {Dt::Float, {{F::MinExclusive, "0"}, {F::MaxExclusive, "1.401298464324817e-45"}}, "0"},
      {Dt::Double, {{F::MinExclusive, "0"}, {F::MaxExclusive, "1.401298464324817e-45"}}, "3936146074321813503"},
      {Dt::Float, {{F::MinInclusive, "1"}, {F::MaxInclusive, "1"}}, "1"},
      {Dt::Float, {{F::MinInclusive, "-INF"}, {F::MaxInclusive, "INF"}}, "4278190082"},
      {Dt::Double, {{F::MinInclusive, "NaN"}}, "0"},
      // strings and binary data by length
      {Dt::String, {{F::Length, "0"}}, "1"},
      {Dt::String, {{F::Length, "1"}}, "1112033"},
      {Dt::String, {{F::MinLength, "5"}}, "infinite"},
      {Dt::String, {{F::MinLength, "3"}, {F::MaxLength, "2"}}, "0"},
      {Dt::String, {{F::Length, "1000"}}, ">="},  // a lower bound: checked below
      {Dt::String, {{F::Pattern, "[ab]"}}, "unknown"},
      {Dt::String, {{F::Pattern, "[ab]"}, {F::MinLength, "2"}, {F::MaxLength, "1"}}, "0"},
      {Dt::HexBinary, {{F::MaxLength, "1"}}, "257"},
      {Dt::Base64Binary, {{F::Length, "2"}}, "65536"},
      {Dt::NCName, {{F::MaxLength, "0"}}, "0"},
      {Dt::Token, {{F::MaxLength, "3"}}, "unknown"},
      {Dt::Boolean, {}, "2"},
      {Dt::DateTime, {{F::MinInclusive, "2020-01-01T00:00:00Z"}, {F::MaxInclusive, "2020-01-02T00:00:00Z"}},
       "infinite"},
      {Dt::DateTime, {{F::MinInclusive, "2020-01-02T00:00:00Z"}, {F::MaxInclusive, "2020-01-01T00:00:00Z"}}, "0"},
      // one instant: a value at each offset from -14:00 to +14:00, whichever
      // offset the bounds are written at; without a zone, one value
      {Dt::DateTime, {{F::MinInclusive, "2020-01-01T01:00:00+01:00"}, {F::MaxInclusive, "2020-01-01T00:00:00Z"}},
       "1681"},
      {Dt::DateTimeStamp, {{F::MinInclusive, "2020-01-01T00:00:00Z"}, {F::MaxInclusive, "2020-01-01T00:00:00Z"}},
       "1681"},
      {Dt::DateTime, {{F::MinInclusive, "2020-01-01T00:00:00"}, {F::MaxInclusive, "2020-01-01T00:00:00"}}, "1"},
      {Dt::DateTime, {{F::MinInclusive, "2020-01-01T00:00:00"}, {F::MaxInclusive, "2020-01-02T00:00:00Z"}},
       "unknown"},
      // facets that are not understood never make a range empty
      {Dt::Integer, {{F::Unknown, "en"}, {F::MinInclusive, "1"}, {F::MaxInclusive, "0"}}, "unknown"},
      {Dt::Integer, {{F::Length, "1"}}, "unknown"},
      {Dt::Unknown, {}, "unknown"},
  };
  for (const Case& c : cases) {
    const std::string got = show(count_restriction(c.base, c.facets));
    // 1112033^256 has about 256 × 6.046 ≈ 1548 digits, so with the ">=" prefix it falls inside the
    // 1500..2000 window. A bound near 1112033^1000 would pass 6000 digits.
    if (std::string(c.expected) == ">=")  // 1112033^256 at least, without writing out 1112033^1000
      EXPECT_TRUE(got.starts_with(">=") && got.size() > 1500 && got.size() < 2000) << got.size();
    else
      EXPECT_EQ(got, c.expected) << static_cast<int>(c.base) << " with " << c.facets.size() << " facets";
  }
}

// Every add_* call appends a node to the DataRange and returns its uint32_t index. Compound nodes
// name their members by those indices, so each build lambda returns the root's index for
// count_values.
TEST(Counting, CombinedRanges) {
  struct Case {
    const char* name;
    std::function<uint32_t(DataRange&)> build;
    const char* expected;
  };
  auto ints = [](DataRange& r, const char* lo, const char* hi) {
    return r.add_restriction(Dt::Integer, {{Facet::MinInclusive, lo}, {Facet::MaxInclusive, hi}});
  };
  const Case cases[] = {
      {"keys by value", [](DataRange& r) {
         // Equal values collapse whatever their lexical form: 1000 and 1.0E3 are one double, and 0
         // and -0 are one integer. The double 0 and the string "0" stay apart from the integer 0,
         // giving 4.
         return r.add_one_of({val("1000", Dt::Double), val("1.0E3", Dt::Double), val("0", Dt::Integer),
                              val("-0", Dt::Integer), val("0", Dt::Double), val("0", Dt::String)});
       }, "4"},
      {"empty enumeration", [](DataRange& r) { return r.add_one_of({}); }, "0"},
      {"enumeration filtered", [&](DataRange& r) {
         // {1, 5, "x"} meets 0..3 only at 1: 5 lies above the interval, and "x" belongs to another
         // family.
         return r.add_and({r.add_one_of({val("1", Dt::Integer), val("5", Dt::Integer), val("x", Dt::String)}),
                           ints(r, "0", "3")});
       }, "1"},
      {"enumeration against an unknown type", [](DataRange& r) {
         // Membership in an unknown datatype is never decided, so even a single listed value gets
         // no exact count.
         return r.add_and({r.add_one_of({val("1", Dt::Integer)}), r.add_restriction(Dt::Unknown)});
       }, "unknown"},
      {"integer types side by side", [](DataRange& r) {
         // Byte spans -128..127 and unsignedByte spans 0..255; their overlap 0..127 holds 128.
         return r.add_and({r.add_restriction(Dt::Byte), r.add_restriction(Dt::UnsignedByte)});
       }, "128"},
      {"narrowest base", [&](DataRange& r) {
         // The integer base is the narrower one, so the count is the integers from -1.5 up to but
         // excluding 4: 0, 1, 2 and 3.
         return r.add_and({r.add_restriction(Dt::Decimal, {{Facet::MinInclusive, "-1.5"}}),
                           r.add_restriction(Dt::NonNegativeInteger, {{Facet::MaxExclusive, "4"}})});
       }, "4"},
      {"a facet that means nothing on its own base", [](DataRange& r) {
         // Length is not read on rdfs:Literal, and that unread facet keeps the whole intersection
         // unknown even beside a plain string type.
         return r.add_and({r.add_restriction(Dt::Literal, {{Facet::Length, "1"}}), r.add_restriction(Dt::String)});
       }, "unknown"},
      {"families apart", [](DataRange& r) {
         // Integers and doubles share no value, so their intersection is empty.
         return r.add_and({r.add_restriction(Dt::Integer), r.add_restriction(Dt::Double)});
       }, "0"},
      {"interval less listed values", [&](DataRange& r) {
         // 05 and the decimal 5.0 are both the value 5 and remove it once. 11 lies outside 1..10,
         // so the count is 10 − 1 = 9.
         return r.add_and({ints(r, "1", "10"),
                           r.add_not(r.add_one_of({val("05", Dt::Integer), val("11", Dt::Integer),
                                                   val("5.0", Dt::Decimal)}))});
       }, "9"},
      {"infinite less listed values", [](DataRange& r) {
         return r.add_and({r.add_restriction(Dt::String), r.add_not(r.add_one_of({val("a", Dt::String)}))});
       }, "infinite"},
      {"a complement of another family is implied", [&](DataRange& r) {
         // The complement of short strings holds every integer, so all 10 survive.
         return r.add_and({ints(r, "1", "10"), r.add_not(r.add_restriction(Dt::String, {{Facet::MaxLength, "1"}}))});
       }, "10"},
      {"a complement of the datatype itself", [&](DataRange& r) {
         // Every integer is a decimal, so the complement of decimal removes all ten.
         return r.add_and({ints(r, "1", "10"), r.add_not(r.add_restriction(Dt::Decimal))});
       }, "0"},
      {"a complement of part of the datatype", [&](DataRange& r) {
         // Subtracting a sub-interval is not worked out, so the count is left unknown rather than
         // given as 5.
         return r.add_and({ints(r, "1", "10"), r.add_not(ints(r, "1", "5"))});
       }, "unknown"},
      {"a complement with nothing to narrow: the other families remain", [](DataRange& r) {
         return r.add_and({r.add_top(), r.add_not(r.add_restriction(Dt::String))});
       }, "infinite"},
      {"union across families", [&](DataRange& r) {
         // Booleans give 2 and bytes give 256. The listed 3 is already a byte, while 1000 and "x"
         // add two more, for 260.
         return r.add_or({r.add_restriction(Dt::Boolean), r.add_restriction(Dt::Byte),
                          r.add_one_of({val("3", Dt::Integer), val("1000", Dt::Integer), val("x", Dt::String)})});
       }, "260"},
      {"overlapping union is a lower bound", [&](DataRange& r) {
         // The members overlap on 5..10, so only the larger member's 26 is proven, not the true
         // total of 30.
         return r.add_or({ints(r, "1", "10"), ints(r, "5", "30")});
       }, ">=26"},
      {"union with an unknown member", [&](DataRange& r) {
         // The unknown member can only add values, so the known member's 3 stays a lower bound.
         return r.add_or({ints(r, "1", "3"), r.add_restriction(Dt::Unknown)});
       }, ">=3"},
      {"union with an infinite member", [](DataRange& r) {
         return r.add_or({r.add_restriction(Dt::String), r.add_one_of({val("1", Dt::Integer)})});
       }, "infinite"},
      {"empty union", [](DataRange& r) { return r.add_or({}); }, "0"},
      {"complement of everything", [](DataRange& r) { return r.add_not(r.add_top()); }, "0"},
      {"complement of a union holding a range and its complement", [&](DataRange& r) {
         const uint32_t some = ints(r, "1", "2");
         // `some` and its complement together cover every value, so nothing lies outside the
         // union.
         return r.add_not(r.add_or({r.add_restriction(Dt::String), some, r.add_not(some)}));
       }, "0"},
      {"complement of a union holding rdfs:Literal", [](DataRange& r) {
         // rdfs:Literal covers every value, so the complement of any union holding it is empty.
         return r.add_not(r.add_or({r.add_one_of({val("5", Dt::Integer)}), r.add_restriction(Dt::Literal)}));
       }, "0"},
      {"complement of a finite set", [](DataRange& r) {
         return r.add_not(r.add_one_of({val("5", Dt::Integer)}));
       }, "infinite"},
      {"double complement", [&](DataRange& r) { return r.add_not(r.add_not(ints(r, "1", "2"))); }, "2"},
      {"complements of strings and booleans side by side", [](DataRange& r) {
         // Values outside strings, booleans and the two listed values still include whole infinite
         // families such as integers.
         return r.add_and({r.add_top(), r.add_not(r.add_or({r.add_restriction(Dt::String), r.add_restriction(Dt::Boolean)})),
                           r.add_not(r.add_one_of({val("a", Dt::String), val("2", Dt::Integer)}))});
       }, "infinite"},
      {"... of every infinite family", [](DataRange& r) {
         std::vector<uint32_t> all;
         for (Dt dt : {Dt::Decimal, Dt::String, Dt::DateTime, Dt::AnyUri, Dt::HexBinary, Dt::Base64Binary})
           all.push_back(r.add_restriction(dt, {{Facet::Pattern, "x"}}));
         // With a pattern on each member, what the union covers in each infinite family is not
         // known, so neither an empty nor an infinite remainder is proven.
         return r.add_and({r.add_not(r.add_or(std::move(all)))});
       }, "unknown"},
      {"... with an unknown type among them", [](DataRange& r) {
         return r.add_and({r.add_top(), r.add_not(r.add_or({r.add_restriction(Dt::String), r.add_restriction(Dt::Unknown)}))});
       }, "unknown"},
      {"integers outside strings and booleans", [&](DataRange& r) {
         // Strings and booleans share nothing with integers, so excluding them keeps all 10.
         return r.add_and({ints(r, "1", "10"), r.add_not(r.add_or({r.add_restriction(Dt::String),
                                                                    r.add_restriction(Dt::Boolean)}))});
       }, "10"},
      {"integers outside a union with decimals", [&](DataRange& r) {
         // Decimals up to 2 overlap the interval only in part, which leaves the count unknown, as
         // with a sub-interval.
         return r.add_and({ints(r, "1", "10"), r.add_not(r.add_or({r.add_restriction(Dt::String),
                                                                    r.add_restriction(Dt::Decimal, {{Facet::MaxInclusive, "2"}})}))});
       }, "unknown"},
      {"complement of strings and booleans", [](DataRange& r) {
         return r.add_not(r.add_or({r.add_restriction(Dt::String), r.add_restriction(Dt::Boolean)}));
       }, "infinite"},
      {"complement of a union over an unknown type", [](DataRange& r) {
         return r.add_not(r.add_or({r.add_restriction(Dt::String), r.add_restriction(Dt::Unknown)}));
       }, "unknown"},
      {"complement of an unknown type", [](DataRange& r) {
         return r.add_not(r.add_restriction(Dt::Unknown));
       }, "unknown"},
      {"outside the arena", [](DataRange&) { return 42u; }, "unknown"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh arena, so indices restart and no case sees another's nodes.
    DataRange r;
    const uint32_t at = c.build(r);
    EXPECT_EQ(show(count_values(r, at)), c.expected) << c.name;
  }
}

TEST(Counting, SharedAndCyclicMembersTerminate) {
  DataRange r;
  uint32_t at = r.add_restriction(Dt::Boolean);
  // Each Or lists its operand twice, so an unchecked walk would meet 2^200 paths. The walk is cut,
  // and the result drops to a lower bound of the two booleans instead of an exact 2.
  for (int i = 0; i < 200; ++i) at = r.add_or({at, at});  // 2^200 paths: cut, still a sound bound
  EXPECT_EQ(show(count_values(r, at)), ">=2");
  // a = And(b), b = Or(a, Integer[1..3]): a cycle leaves the count open
  DataRange cyclic;
  // The And names node 1 before that node exists. Indices follow insertion order from 0, so a is
  // 0, the Or is 1 and the integer restriction is 2.
  const uint32_t a = cyclic.add_and({1});
  cyclic.add_or({a, 2});
  cyclic.add_restriction(Dt::Integer, {{Facet::MinInclusive, "1"}, {Facet::MaxInclusive, "3"}});
  EXPECT_EQ(show(count_values(cyclic, a)), "unknown");
  // Counted from b, the integer member proves at least 3 even though a stays open.
  EXPECT_EQ(show(count_values(cyclic, 1)), ">=3");
  // 2 lies in 1..3, so it reaches a through b. 5 could belong only through the cycle, so no answer
  // is given for it.
  EXPECT_EQ(satisfies(*parse_value("2", Dt::Integer).value, cyclic, a), std::optional<bool>(true));
  EXPECT_EQ(satisfies(*parse_value("5", Dt::Integer).value, cyclic, a), std::nullopt);
}

// Ranges over datatypes outside the map: which are shown to hold no value
// the library can prove (empty when such datatypes are read as holding
// nothing, or as holding everything), and, for those, that neither a count
// nor a witness proves one, in the range or beside other ranges.
TEST(Counting, RangesWhereNoValueIsProven) {
  struct Case {
    const char* name;
    std::function<uint32_t(DataRange&)> build;
    // True when value_never_proven must report that the range holds no value the library can
    // prove.
    bool never;
  };
  auto unknown = [](DataRange& r) { return r.add_restriction(Dt::Unknown); };
  auto strings_or_unknown = [&](DataRange& r) { return r.add_or({r.add_restriction(Dt::String), unknown(r)}); };
  const Case cases[] = {
      {"an unknown datatype", unknown, true},
      {"its complement", [&](DataRange& r) { return r.add_not(unknown(r)); }, true},
      {"an unknown datatype with a facet", [](DataRange& r) {
         return r.add_restriction(Dt::Unknown, {{Facet::MinLength, "1"}});
       }, true},
      {"... its complement", [](DataRange& r) {
         return r.add_not(r.add_restriction(Dt::Unknown, {{Facet::MinLength, "1"}}));
       }, false},
      {"strings or an unknown datatype", strings_or_unknown, false},
      {"outside strings and an unknown datatype", [&](DataRange& r) { return r.add_not(strings_or_unknown(r)); },
       true},
      {"integers inside an unknown datatype", [&](DataRange& r) {
         return r.add_and({r.add_restriction(Dt::Integer), unknown(r)});
       }, true},
      {"integers or outside an unknown datatype", [&](DataRange& r) {
         return r.add_or({r.add_restriction(Dt::Integer), r.add_not(unknown(r))});
       }, false},
      {"two unknown datatypes side by side", [&](DataRange& r) {
         return r.add_and({r.add_restriction(Dt::Integer), r.add_or({unknown(r), unknown(r)})});
       }, true},
      {"an unknown datatype or its complement", [&](DataRange& r) {
         const uint32_t u = unknown(r);
         return r.add_or({u, r.add_not(u)});
       }, false},
      {"... outside both", [&](DataRange& r) {
         const uint32_t u = unknown(r);
         return r.add_not(r.add_or({u, r.add_not(u)}));
       }, true},
      {"outside rdfs:Literal", [](DataRange& r) { return r.add_not(r.add_restriction(Dt::Literal)); }, true},
      {"the empty enumeration", [](DataRange& r) { return r.add_one_of({}); }, true},
      {"a value", [](DataRange& r) { return r.add_one_of({val("1", Dt::Integer)}); }, false},
      {"a value inside an unknown datatype", [&](DataRange& r) {
         return r.add_and({r.add_one_of({val("1", Dt::Integer)}), unknown(r)});
       }, true},
      // Shown only by counting with the unknown datatype read one way.
      {"a value inside an unknown datatype or booleans", [&](DataRange& r) {
         return r.add_and({r.add_one_of({val("4", Dt::Integer)}), r.add_or({unknown(r), r.add_restriction(Dt::Boolean)})});
       }, true},
      {"... outside them", [&](DataRange& r) {
         return r.add_and({r.add_one_of({val("4", Dt::Integer)}),
                           r.add_not(r.add_or({unknown(r), r.add_restriction(Dt::Boolean)}))});
       }, true},
      {"... a boolean value inside them", [&](DataRange& r) {
         return r.add_and({r.add_one_of({val("true", Dt::Boolean)}), r.add_or({unknown(r), r.add_restriction(Dt::Boolean)})});
       }, false},
      {"... a boolean value outside them", [&](DataRange& r) {
         return r.add_and({r.add_one_of({val("true", Dt::Boolean)}),
                           r.add_not(r.add_or({unknown(r), r.add_restriction(Dt::Boolean)}))});
       }, true},
      {"a value inside an unknown datatype with a facet or booleans", [&](DataRange& r) {
         return r.add_and({r.add_one_of({val("4", Dt::Integer)}),
                           r.add_or({r.add_restriction(Dt::Unknown, {{Facet::MinLength, "1"}}),
                                     r.add_restriction(Dt::Boolean)})});
       }, true},
      {"... outside them", [&](DataRange& r) {
         return r.add_and({r.add_one_of({val("4", Dt::Integer)}),
                           r.add_not(r.add_or({r.add_restriction(Dt::Unknown, {{Facet::MinLength, "1"}}),
                                               r.add_restriction(Dt::Boolean)}))});
       }, false},
      {"a datatype of the map", [](DataRange& r) { return r.add_restriction(Dt::Integer); }, false},
      {"outside a datatype of the map", [](DataRange& r) { return r.add_not(r.add_restriction(Dt::Integer)); },
       false},
      {"a cycle", [](DataRange& r) {
         const uint32_t a = r.add_and({1});
         r.add_not(a);
         return a;
       }, false},
      {"outside the arena", [](DataRange&) { return 42u; }, false},
  };
  // Each never-range is intersected with every partner in turn, from everything to complements. No
  // intersection may yield a count of at least one or a witness.
  const std::function<uint32_t(DataRange&)> partners[] = {
      [](DataRange& r) { return r.add_top(); },
      [](DataRange& r) { return r.add_restriction(Dt::Integer); },
      [](DataRange& r) { return r.add_restriction(Dt::String); },
      [](DataRange& r) { return r.add_one_of({val("1", Dt::Integer), val("a", Dt::String)}); },
      [](DataRange& r) { return r.add_not(r.add_one_of({val("1", Dt::Integer)})); },
      [](DataRange& r) { return r.add_not(r.add_restriction(Dt::String)); },
  };
  for (const Case& c : cases) {
    DataRange r;
    const uint32_t at = c.build(r);
    EXPECT_EQ(value_never_proven(r, at), c.never) << c.name;
    // Ranges with provable values are not cross-checked, since false only means no emptiness is
    // shown.
    if (!c.never) continue;
    // Counting may answer false or unknown here, but never a proven count of one or more.
    EXPECT_NE(has_at_least(count_values(r, at), 1), std::optional<bool>(true)) << c.name;
    EXPECT_FALSE(find_witness(r, at).has_value()) << c.name;
    for (const auto& partner : partners) {
      // add_and appends to the same arena, so `at` still names its node while each partner adds
      // nodes of its own.
      const uint32_t both = r.add_and({at, partner(r)});
      EXPECT_NE(has_at_least(count_values(r, both), 1), std::optional<bool>(true)) << c.name << " " << both;
      EXPECT_FALSE(find_witness(r, both).has_value()) << c.name << " " << both;
    }
  }
}

// has_at_least answers from exact counts and from bounds that already reach n; in every other case
// it returns nullopt.
TEST(Counting, CallersRejectOnlyOnExactCounts) {
  EXPECT_EQ(has_at_least(ValueCount::exact("11"), 12), std::optional<bool>(false));
  EXPECT_EQ(has_at_least(ValueCount::exact("11"), 11), std::optional<bool>(true));
  EXPECT_EQ(has_at_least(ValueCount::at_least("3"), 2), std::optional<bool>(true));
  // A lower bound of 3 proves 2 but says nothing about 4.
  EXPECT_EQ(has_at_least(ValueCount::at_least("3"), 4), std::nullopt);
  EXPECT_EQ(has_at_least(ValueCount::infinite(), UINT64_MAX), std::optional<bool>(true));
  // An unknown count gives no answer even for zero.
  EXPECT_EQ(has_at_least(ValueCount::unknown(), 0), std::nullopt);
  // 18446744073709551616 is 2^64, one more than UINT64_MAX, so the exact count is compared beyond
  // 64 bits.
  EXPECT_EQ(has_at_least(ValueCount::exact("18446744073709551616"), UINT64_MAX), std::optional<bool>(true));
}

}  // namespace
}  // namespace trelvanic_datatype
