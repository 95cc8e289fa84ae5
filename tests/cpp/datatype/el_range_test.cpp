// The data ranges of OWL 2 EL: one value however it is spelt, meets and
// inclusions of the EL datatypes.
#include "datatype/el_range.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvanic_datatype {
inline namespace TRELVANIC_TEST_LOCAL {

// Builds a one-value range. On failure it records a non-fatal error and returns the empty range,
// so the later checks still run.
ElRange value(const char* lexical, Dt dt) {
  auto r = el_literal_range(lexical, dt);
  EXPECT_TRUE(r.has_value()) << lexical;
  return r.value_or(el_empty_range());
}

TEST(ElRange, SpellingsOfOneValueAreOneValue) {
  // key identifies the value, not its spelling: "01" and "1" share it, as do decimal "1.0" and
  // integer "1". String "1" gets another key.
  EXPECT_EQ(value("01", Dt::Integer).key, value("1", Dt::Integer).key);
  EXPECT_EQ(value("1.0", Dt::Decimal).key, value("1", Dt::Integer).key);
  EXPECT_NE(value("2", Dt::Integer).key, value("1", Dt::Integer).key);
  EXPECT_NE(value("1", Dt::String).key, value("1", Dt::Integer).key);
  EXPECT_TRUE(el_range_within(value("01", Dt::Integer), value("1", Dt::Integer)));
  // No value: a lexical form its datatype lacks, a datatype not known.
  EXPECT_FALSE(el_literal_range("x", Dt::Integer).has_value());
  EXPECT_FALSE(el_literal_range("x", Dt::Unknown).has_value());
}

// Each case is checked both ways: inclusion in each direction, and the kind of the meet, which
// must not depend on argument order.
TEST(ElRange, MeetsAndInclusions) {
  struct Case {
    ElRange a, b;
    bool a_in_b, b_in_a;
    ElRange::Kind meet;
  };
  // An alias for the function, kept short so the table stays readable.
  const auto t = el_type_range;
  using K = ElRange::Kind;
  // Nested types meet as Type, and disjoint ones (integer and string, anyURI and string, hex and
  // base64) meet as Empty. A value meets a type as Value when it lies in that type, otherwise as
  // Empty. "a  b" is no token, and "a b" is no Name because of the space. The empty range is
  // within integer, but not the other way round.
  const std::vector<Case> cases = {
      {t(Dt::NonNegativeInteger), t(Dt::Integer), true, false, K::Type},
      {t(Dt::Integer), t(Dt::Rational), true, false, K::Type},
      {t(Dt::NCName), t(Dt::NMToken), true, false, K::Type},
      {t(Dt::Name), t(Dt::NMToken), true, false, K::Type},
      {t(Dt::String), t(Dt::PlainLiteral), true, false, K::Type},
      {t(Dt::DateTimeStamp), t(Dt::DateTime), true, false, K::Type},
      {t(Dt::Integer), t(Dt::String), false, false, K::Empty},
      {t(Dt::AnyUri), t(Dt::String), false, false, K::Empty},
      {t(Dt::HexBinary), t(Dt::Base64Binary), false, false, K::Empty},
      {t(Dt::XmlLiteral), t(Dt::Literal), true, false, K::Type},
      {value("5", Dt::Integer), t(Dt::NonNegativeInteger), true, false, K::Value},
      {value("-5", Dt::Integer), t(Dt::NonNegativeInteger), false, false, K::Empty},
      {value("1.5", Dt::Decimal), t(Dt::Integer), false, false, K::Empty},
      {value("a  b", Dt::String), t(Dt::Token), false, false, K::Empty},
      {value("a b", Dt::String), t(Dt::Token), true, false, K::Value},
      {value("a b", Dt::String), t(Dt::Name), false, false, K::Empty},
      {value("ab", Dt::String), t(Dt::NCName), true, false, K::Value},
      {value("1", Dt::Integer), value("2", Dt::Integer), false, false, K::Empty},
      {el_empty_range(), t(Dt::Integer), true, false, K::Empty},
  };
  for (const auto& c : cases) {
    // Failures are labelled with the case index, taken from the pointer difference into the
    // vector.
    SCOPED_TRACE(std::to_string(&c - cases.data()));
    EXPECT_EQ(el_range_within(c.a, c.b), c.a_in_b);
    EXPECT_EQ(el_range_within(c.b, c.a), c.b_in_a);
    EXPECT_EQ(el_range_meet(c.a, c.b).kind, c.meet);
    EXPECT_EQ(el_range_meet(c.b, c.a).kind, c.meet);
  }
}

// Every listed datatype must be in the EL list, and the second loop checks those that must stay
// out.
TEST(ElRange, TheListOfDatatypes) {
  for (Dt dt : {Dt::Literal, Dt::PlainLiteral, Dt::XmlLiteral, Dt::Real, Dt::Rational, Dt::Decimal, Dt::Integer,
                Dt::NonNegativeInteger, Dt::String, Dt::NormalizedString, Dt::Token, Dt::Name, Dt::NCName,
                Dt::NMToken, Dt::HexBinary, Dt::Base64Binary, Dt::AnyUri, Dt::DateTime, Dt::DateTimeStamp}) {
    EXPECT_TRUE(is_el_datatype(dt));
  }
  // Finite or of awkward intersections: outside the profile.
  for (Dt dt : {Dt::Boolean, Dt::Double, Dt::Float, Dt::Int, Dt::PositiveInteger, Dt::LangString, Dt::Language,
                Dt::Unknown}) {
    EXPECT_FALSE(is_el_datatype(dt));
  }
}

}  // namespace
}  // namespace trelvanic_datatype
