// Data ranges of an ontology's DL store: datatype definitions followed (and
// their cycles cut), facet chains read as restrictions, literals by value.
#include <gtest/gtest.h>

#include <string>

#include "core/dl.h"
#include "core/ontology.h"
#include "datatype/literal_index.h"
#include "tests/cpp/datatype/data_value_support.h"

namespace trelvanic_datatype {
inline namespace TRELVANIC_TEST_LOCAL {

using trelvanic_core::DataExpr;
using trelvanic_core::DeId;
using trelvanic_core::DlAxiom;
using trelvanic_core::EntityId;
using trelvanic_core::EntityKind;

// Namespace shared by the XSD datatype IRIs and the facet IRIs built below.
constexpr const char* kXsd = "http://www.w3.org/2001/XMLSchema#";

// Builds entries in the ontology's DL store. xsd and custom turn local names into datatype ids, de
// interns an expression and returns its id, facet wraps a range in one more facet, and define
// pushes a definition axiom.
struct Fixture {
  trelvanic_core::Ontology o;
  EntityId xsd(const char* local) { return *o.entity_id(std::string(kXsd) + local, EntityKind::Datatype); }
  EntityId custom(const char* local) { return *o.entity_id(std::string("http://e.org/") + local, EntityKind::Datatype); }
  // Interning gives one id to equal expressions, which the literal collection test relies on.
  DeId de(const DataExpr& e) { return o.dl_mut().intern_de(e); }
  DeId type(EntityId d) { return de(DataExpr::datatype_ref(d)); }
  DeId facet(DeId base, const char* local, const char* value) {
    return de(DataExpr::facet(base, std::string(kXsd) + local, value));
  }
  DeId lit(const char* lexical, EntityId d) { return de(DataExpr::literal(lexical, d)); }
  void define(EntityId d, DeId range) { o.dl_mut().push_axiom(DlAxiom::datatype_definition(d, range)); }
};

TEST(LiteralIndex, RangesOfTheStore) {
  Fixture f;
  const EntityId integer = f.xsd("integer"), str = f.xsd("string"), dbl = f.xsd("double");
  // teens is integer from 13 through 19, built by stacking two facet nodes.
  const DeId teens = f.facet(f.facet(f.type(integer), "minInclusive", "13"), "maxInclusive", "19");
  // adult := integer[>= 18], narrowed again where it is used
  const EntityId adult = f.custom("adult");
  f.define(adult, f.facet(f.type(integer), "minInclusive", "18"));
  // A facet on a defined type narrows its definition: 18 to 20, so three values.
  const DeId young_adult = f.facet(f.type(adult), "maxExclusive", "21");
  // later definitions win
  const EntityId code = f.custom("code");
  f.define(code, f.type(str));
  // The second definition is the one used, so "ab1" fails the pattern.
  f.define(code, f.facet(f.type(str), "pattern", "[A-Z]{2}[0-9]"));
  const DeId weird = f.de(DataExpr::facet(f.type(integer), "http://e.org/weirdFacet", "1"));

  struct Case {
    const char* lexical;
    EntityId dt;
    DeId range;
    std::optional<bool> in;
  };
  // "15.0" as decimal is the integer value 15, while "15" as double lies outside the integer
  // space. Double "1000" equals "1.0E3". "-0" is the integer 0, so it falls outside the complement
  // of {0}. An id absent from the store gives nullopt.
  const Case cases[] = {
      {"15", integer, teens, true},
      {"015", integer, teens, true},
      {"20", integer, teens, false},
      {"15.0", f.xsd("decimal"), teens, true},  // one value, another datatype
      {"15", dbl, teens, false},
      {"20", integer, young_adult, true},
      {"17", integer, young_adult, false},
      {"21", integer, young_adult, false},
      {"AB1", str, f.type(code), true},
      {"ab1", str, f.type(code), false},
      {"5", integer, weird, std::nullopt},
      {"abc", integer, f.type(integer), std::nullopt},  // ill-typed: no value to test
      {"1000", dbl, f.lit("1.0E3", dbl), true},
      {"-0", integer, f.de(DataExpr::complement_of(f.lit("0", integer))), false},
      {"5", integer, DeId(9999), std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(literal_satisfies(f.o, {c.lexical, c.dt}, c.range), c.in) << c.lexical << " in " << c.range.value;

  // teens counts 13 to 19, seven values. A pattern range or an unknown facet gives an unknown
  // count.
  EXPECT_EQ(show(data_range_count(f.o, teens)), "7");
  EXPECT_EQ(show(data_range_count(f.o, young_adult)), "3");
  EXPECT_EQ(show(data_range_count(f.o, f.type(code))), "unknown");
  EXPECT_EQ(show(data_range_count(f.o, weird)), "unknown");
  // A string of at least five characters exists. integer from 7 up to 5 is empty, so false is
  // proven.
  EXPECT_EQ(data_range_has_at_least(f.o, f.facet(f.type(str), "minLength", "5"), 1), std::optional<bool>(true));
  EXPECT_EQ(data_range_has_at_least(f.o, f.facet(f.facet(f.type(integer), "minInclusive", "7"), "maxInclusive", "5"), 1),
            std::optional<bool>(false));
}

TEST(LiteralIndex, CyclicDefinitionsTerminate) {
  Fixture f;
  const EntityId integer = f.xsd("integer");
  const EntityId a = f.custom("a"), b = f.custom("b"), c = f.custom("c");
  // a and b are defined in terms of each other, and c restricts itself.
  f.define(a, f.type(b));
  f.define(b, f.de(DataExpr::and_of({f.type(a), f.type(integer)})));
  f.define(c, f.facet(f.type(c), "minInclusive", "1"));  // restricts itself
  // The cycle leaves "1" undecided. Decimal "1.5" still fails, because b's intersection also
  // requires integer.
  EXPECT_EQ(literal_satisfies(f.o, {"1", integer}, f.type(a)), std::nullopt);
  EXPECT_EQ(literal_satisfies(f.o, {"1.5", f.xsd("decimal")}, f.type(a)), std::optional<bool>(false));
  EXPECT_EQ(literal_satisfies(f.o, {"5", integer}, f.type(c)), std::nullopt);
  EXPECT_EQ(show(data_range_count(f.o, f.type(a))), "unknown");
  EXPECT_EQ(show(data_range_count(f.o, f.type(c))), "unknown");
}

// Which ranges the library understands in every part. A facet it cannot
// read on its datatype (a bound that is no value, a count that is none, a
// facet of another kind of datatype, a pattern that does not compile)
// leaves the range's values undecided, as an unknown datatype does: a
// search meeting a value of it can prove no model.
TEST(LiteralIndex, WhichRangesAreUnderstood) {
  Fixture f;
  const DeId integer = f.type(f.xsd("integer")), str = f.type(f.xsd("string"));
  // loop is defined by a facet on its own type, so its values can never be resolved.
  const EntityId loop = f.custom("loop");
  f.define(loop, f.facet(f.type(loop), "minInclusive", "1"));
  struct Case {
    const char* what;
    DeId range;
    bool understood;
  };
  // A decimal bound such as 10.5 on integer is understood. Zero total digits, a negative length,
  // an unreadable bound and an order facet on strings are not. The complement of a range that is
  // not understood is not understood either.
  const Case cases[] = {
      {"integer[>= 1, < 10]", f.facet(f.facet(integer, "minInclusive", "1"), "maxExclusive", "10"), true},
      {"integer[>= 10.5]: any number bounds a numeric type", f.facet(integer, "minInclusive", "10.5"), true},
      {"string[length 3, pattern]", f.facet(f.facet(str, "length", "3"), "pattern", "[a-z]+"), true},
      {"decimal[totalDigits 2]", f.facet(f.type(f.xsd("decimal")), "totalDigits", "2"), true},
      {"integer[>= \".\"]", f.facet(f.facet(integer, "minInclusive", "."), "maxExclusive", "10"), false},
      {"integer[< 1YYY0]", f.facet(integer, "maxExclusive", "1YYY0"), false},
      {"string[minLength -1]", f.facet(str, "minLength", "-1"), false},
      {"decimal[totalDigits 0]", f.facet(f.type(f.xsd("decimal")), "totalDigits", "0"), false},
      {"string[>= \"a\"]: no order on strings", f.facet(str, "minInclusive", "a"), false},
      {"integer[pattern]: patterns are for strings", f.facet(integer, "pattern", "[0-9]+"), false},
      {"string[pattern \"[a-\"]", f.facet(str, "pattern", "[a-"), false},
      {"integer[unknown facet]", f.de(DataExpr::facet(integer, "http://e.org/weirdFacet", "1")), false},
      {"an unknown datatype", f.type(f.custom("nonNegativeInterger")), false},
      {"an ill-typed literal", f.lit("abc", f.xsd("integer")), false},
      {"a definition that restricts itself", f.type(loop), false},
      {"complement of integer[>= \".\"]",
       f.de(DataExpr::complement_of(f.facet(integer, "minInclusive", "."))), false},
  };
  for (const Case& c : cases) EXPECT_EQ(data_range_understood(f.o, c.range), c.understood) << c.what;
}

TEST(LiteralIndex, CollectsTheStoresLiteralsInOrder) {
  Fixture f;
  const EntityId integer = f.xsd("integer");
  // Literal expressions are collected in the order they were interned. The plain type expression
  // is skipped, and the repeated "1" yields no second entry.
  f.lit("1", integer);
  f.type(integer);
  f.lit("x", f.xsd("string"));
  f.lit("1", integer);  // interned once
  const auto index = LiteralIndex::from_store(f.o.dl());
  ASSERT_EQ(index.literals().size(), 2u);
  EXPECT_EQ(index.literals()[0].lexical, "1");
  EXPECT_EQ(index.literals()[1].lexical, "x");
}

// Counts the values in the intersection of the ranges, less the excluded literals. With no ranges
// the count is infinite.
TEST(LiteralIndex, ValuesInAllRangesLessExcludedOnes) {
  Fixture f;
  const EntityId integer = f.xsd("integer"), str = f.xsd("string");
  const DeId small = f.facet(f.facet(f.type(integer), "minInclusive", "1"), "maxInclusive", "5");
  // odd is a union of four single literals, so small and odd together hold 1, 3 and 5.
  const DeId odd = f.de(DataExpr::or_of({f.lit("1", integer), f.lit("3", integer), f.lit("5", integer),
                                         f.lit("7", integer)}));
  struct Case {
    std::vector<DeId> ranges;
    std::vector<LiteralValue> excluded;
    const char* expected;
  };
  // Excluding "03" and "3.0" removes the one value 3. "9" is outside 1 to 5, and string "3" is no
  // integer, so 4 remain. An ill-typed exclusion makes a finite count unknown but leaves an
  // infinite one infinite.
  const Case cases[] = {
      {{}, {}, "infinite"},
      {{small}, {}, "5"},
      {{small}, {{"03", integer}, {"3.0", f.xsd("decimal")}, {"9", integer}, {"3", str}}, "4"},
      {{small, odd}, {}, "3"},
      {{small, odd}, {{"5", integer}}, "2"},
      {{f.lit("5", integer), f.type(integer)}, {{"5", integer}}, "0"},
      {{small}, {{"abc", integer}}, "unknown"},  // a value we cannot place
      {{f.type(str)}, {{"abc", integer}}, "infinite"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(show(values_in_all_ranges(f.o, c.ranges, c.excluded)), c.expected)
        << c.ranges.size() << " ranges, " << c.excluded.size() << " excluded";
}

}  // namespace
}  // namespace trelvanic_datatype
