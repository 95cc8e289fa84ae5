#include "core/dl.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace trelvanic_core {
inline namespace TRELVANIC_TEST_LOCAL {

const EntityId A(0), B(1), R(2), I(3), D(4), DT(5);

TEST(DlStore, InterningSharesIdsWithoutCanonicalising) {
  DlStore s;
  EXPECT_EQ(s.ce_count(), 0u);
  EXPECT_EQ(s.de_count(), 0u);
  EXPECT_EQ(s.axiom_count(), 0u);
  const CeId a = s.intern_ce(ClassExpr::atomic(A));
  const CeId b = s.intern_ce(ClassExpr::atomic(B));
  EXPECT_EQ(a, CeId(0)) << "the first class expression gets CeId 0";
  EXPECT_EQ(s.intern_ce(ClassExpr::atomic(A)), a);
  EXPECT_EQ(s.ce_count(), 2u) << "re-interning does not grow the list";

  const CeId top = s.intern_ce(ClassExpr::top());
  const RoleExpr r = RoleExpr::atomic(R);
  // Pairs of expressions that interning must keep apart.
  const std::pair<ClassExpr, ClassExpr> distinct[] = {
      {ClassExpr::and_of({a, b}), ClassExpr::and_of({b, a})},
      {ClassExpr::and_of({a}), ClassExpr::atomic(A)},
      {ClassExpr::and_of({a, a}), ClassExpr::and_of({a})},
      {ClassExpr::and_of({a, b}), ClassExpr::or_of({a, b})},
      {ClassExpr::cardinality(CeKind::MinCardinality, 1, r, std::nullopt),
       ClassExpr::cardinality(CeKind::MinCardinality, 1, r, top)},
      {ClassExpr::cardinality(CeKind::MinCardinality, 1, r, a),
       ClassExpr::cardinality(CeKind::MaxCardinality, 1, r, a)},
      {ClassExpr::cardinality(CeKind::MinCardinality, 1, r, a),
       ClassExpr::cardinality(CeKind::MinCardinality, 2, r, a)},
      {ClassExpr::some(r, a), ClassExpr::some(RoleExpr::inverse(R), a)},
      {ClassExpr::some(r, a), ClassExpr::all(r, a)},
      {ClassExpr::complement_of(a), ClassExpr::atomic(A)},
      {ClassExpr::data_cardinality(CeKind::DataMinCardinality, 0, D, std::nullopt),
       ClassExpr::data_cardinality(CeKind::DataMinCardinality, 0, D, DeId(0))},
  };
  for (const auto& [x, y] : distinct) {
    const CeId ix = s.intern_ce(x), iy = s.intern_ce(y);
    EXPECT_NE(ix, iy) << ce_kind_name(x.kind) << " vs " << ce_kind_name(y.kind);
    EXPECT_EQ(s.intern_ce(x), ix);
    EXPECT_EQ(s.intern_ce(y), iy);
    EXPECT_TRUE(ce_equal(s.ce(ix), x));
  }
  const CeId aa = s.intern_ce(ClassExpr::and_of({a, a}));
  EXPECT_EQ(s.ce(aa).operands().size(), 2u) << "repeated operands are kept";
  EXPECT_FALSE(s.ce(s.intern_ce(ClassExpr::cardinality(CeKind::MinCardinality, 1, r, std::nullopt))).filler());
}

TEST(DlStore, DataExpressionsAndTexts) {
  DlStore s;
  const DeId dt = s.intern_de(DataExpr::datatype_ref(DT));
  const DeId f1 = s.intern_de(DataExpr::facet(dt, "http://www.w3.org/2001/XMLSchema#minInclusive", "5"));
  const DeId f2 = s.intern_de(DataExpr::facet(dt, "http://www.w3.org/2001/XMLSchema#minInclusive", "6"));
  EXPECT_NE(f1, f2);
  EXPECT_EQ(s.intern_de(DataExpr::facet(dt, "http://www.w3.org/2001/XMLSchema#minInclusive", "5")), f1);
  EXPECT_EQ(s.de(f2).facet_value(), "6");
  EXPECT_EQ(s.de(f2).base(), dt);
  const DeId l1 = s.intern_de(DataExpr::literal("abc", DT));
  const DeId l2 = s.intern_de(DataExpr::literal("abc", EntityId(9)));
  EXPECT_NE(l1, l2);
  EXPECT_EQ(s.de(l1).lexical(), "abc");
  EXPECT_EQ(s.de(l2).datatype(), EntityId(9));
  // A text equal to another field's text of a different form stays distinct.
  EXPECT_NE(s.intern_de(DataExpr::literal("5", DT)), f1);
}

TEST(DlStore, LiteralsInternedFromTextsMeetTheirExpressions) {
  // intern_literal and intern_de(DataExpr::literal) name one expression,
  // whichever comes first; a long text (hashed over several blocks) and a
  // language-tagged one as well.
  const std::string long_text(70, 'x');
  for (const std::string& text : {std::string("abc"), long_text, std::string("chat@fr")}) {
    DlStore s;
    const DeId from_view = s.intern_literal(text, DT);
    EXPECT_EQ(s.intern_de(DataExpr::literal(text, DT)), from_view) << text;
    EXPECT_EQ(s.intern_literal(text, DT), from_view) << text;
    EXPECT_NE(s.intern_literal(text, EntityId(9)), from_view) << text;
    EXPECT_EQ(s.de(from_view).lexical(), text);
    EXPECT_EQ(s.de(from_view).datatype(), DT);
    DlStore t;
    const DeId owned = t.intern_de(DataExpr::literal(text, DT));
    EXPECT_EQ(t.intern_literal(text, DT), owned) << text;
    EXPECT_EQ(t.de_count(), 1u);
  }
}

TEST(DlStore, LowestEqualIdWinsWhenListsHoldDuplicates) {
  // A snapshot may hold equal expressions; interning answers the lowest id.
  DlStore s;
  s.append_ce(ClassExpr::atomic(A));
  s.append_ce(ClassExpr::atomic(B));
  s.append_ce(ClassExpr::some(RoleExpr::atomic(R), CeId(0)));
  s.append_ce(ClassExpr::atomic(I));
  s.append_ce(ClassExpr::atomic(D));
  s.append_ce(ClassExpr::some(RoleExpr::atomic(R), CeId(0)));
  EXPECT_EQ(s.intern_ce(ClassExpr::some(RoleExpr::atomic(R), CeId(0))), CeId(2));
  EXPECT_EQ(s.ce_count(), 6u);
  // Appended data expressions with texts are found by interning.
  const DeId dt = s.append_de(DataExpr::datatype_ref(DT));
  const DeId facet = s.append_de(DataExpr::facet(dt, "http://www.w3.org/2001/XMLSchema#minLength", "3"));
  const DeId literal = s.append_de(DataExpr::literal("3", DT));
  EXPECT_EQ(s.intern_de(DataExpr::facet(dt, "http://www.w3.org/2001/XMLSchema#minLength", "3")), facet);
  EXPECT_EQ(s.intern_de(DataExpr::literal("3", DT)), literal);
  EXPECT_EQ(s.intern_literal("3", DT), literal);
  EXPECT_EQ(s.de_count(), 3u);
}

TEST(DlStore, NamedClassesAreFoundByClassId) {
  // The atomic expressions are read from a table by class id: the lowest
  // id of a class's atomic expression, also where a snapshot holds it twice,
  // far past the classes seen so far, and in a copy that grows apart.
  DlStore s;
  EXPECT_FALSE(s.atomic_ce(A));
  EXPECT_FALSE(s.find_ce(ClassExpr::atomic(A)));
  s.append_ce(ClassExpr::some(RoleExpr::atomic(R), CeId(1)));
  const CeId b = s.append_ce(ClassExpr::atomic(B));
  EXPECT_EQ(s.append_ce(ClassExpr::atomic(B)), CeId(2));
  const EntityId far(100000);
  const CeId f = s.intern_ce(ClassExpr::atomic(far));
  EXPECT_EQ(s.atomic_ce(B), b);
  EXPECT_EQ(s.find_ce(ClassExpr::atomic(B)), b);
  EXPECT_EQ(s.intern_ce(ClassExpr::atomic(B)), b);
  EXPECT_EQ(s.atomic_ce(far), f);
  EXPECT_FALSE(s.atomic_ce(A));
  EXPECT_FALSE(s.atomic_ce(EntityId(200000)));
  EXPECT_EQ(s.ce_count(), 4u);
  DlStore copy = s;
  const CeId a = copy.intern_ce(ClassExpr::atomic(A));
  EXPECT_EQ(copy.atomic_ce(A), a);
  EXPECT_FALSE(s.atomic_ce(A)) << "the original keeps its own table";
  EXPECT_EQ(copy.intern_ce(ClassExpr::some(RoleExpr::atomic(R), b)), CeId(0)) << "other forms through the index";
}

TEST(DlStore, AxiomsAreAppendedAsGiven) {
  DlStore s;
  const CeId a = s.intern_ce(ClassExpr::atomic(A));
  const CeId b = s.intern_ce(ClassExpr::atomic(B));
  s.push_axiom(DlAxiom::sub_class_of(a, b));
  s.push_axiom(DlAxiom::sub_class_of(a, b));
  s.push_axiom(DlAxiom::has_key(a, {R}, {D, DT}));
  s.push_axiom(DlAxiom::sub_object_property_chain({RoleExpr::atomic(R), RoleExpr::inverse(B)}, RoleExpr::inverse(R)));
  s.push_axiom(DlAxiom::object_property_assertion(I, RoleExpr::inverse(R), A));
  ASSERT_EQ(s.axiom_count(), 5u);
  EXPECT_TRUE(dl_axiom_equal(s.axiom(0), s.axiom(1)));
  const DlAxiomView key = s.axiom(2);
  EXPECT_EQ(key.class_expr(), a);
  EXPECT_EQ(key.object_properties().to_vector(), std::vector<EntityId>{R});
  EXPECT_EQ(key.data_properties().to_vector(), (std::vector<EntityId>{D, DT}));
  const DlAxiomView chain = s.axiom(3);
  ASSERT_EQ(chain.chain().size(), 2u);
  EXPECT_EQ(chain.chain()[1], RoleExpr::inverse(B));
  EXPECT_EQ(chain.super_property(), RoleExpr::inverse(R));
  EXPECT_EQ(s.axiom(4).role(), RoleExpr::inverse(R));
  EXPECT_EQ(s.axiom(4).object(), A);
}

// The store knows, without a scan, whether it holds a DifferentIndividuals
// that names one individual twice, through every change of its axioms.
TEST(DlStore, FindsClassAssertionsOfClassExpressions) {
  DlStore s;
  const CeId a = s.intern_ce(ClassExpr::atomic(A));
  const CeId a_and_b = s.intern_ce(ClassExpr::and_of({a, s.intern_ce(ClassExpr::atomic(B))}));
  s.push_axiom(DlAxiom::class_assertion(I, a));
  EXPECT_FALSE(s.has_complex_class_assertion()) << "a named class";
  EXPECT_FALSE(s.has_complex_class_assertion(I));
  s.push_axiom(DlAxiom::class_assertion(D, a_and_b));
  EXPECT_TRUE(s.has_complex_class_assertion());
  EXPECT_TRUE(s.has_complex_class_assertion(D));
  EXPECT_FALSE(s.has_complex_class_assertion(I)) << "the expression is asserted of another individual";
}

TEST(DlStore, KnowsAnIndividualStatedDifferentFromItself) {
  const auto different = [](std::vector<EntityId> ids) {
    return DlAxiom::entity_list(DlAxiomKind::DifferentIndividuals, ids);
  };
  DlStore s;
  EXPECT_FALSE(s.has_individual_different_from_itself());
  s.push_axiom(different({I, A}));
  s.push_axiom(DlAxiom::entity_list(DlAxiomKind::SameIndividual, {I, I}));
  EXPECT_FALSE(s.has_individual_different_from_itself()) << "distinct operands; SameIndividual(i, i) holds";
  s.push_axiom(different({A, I, A}));
  EXPECT_TRUE(s.has_individual_different_from_itself());

  const DlStore copy = s;
  const uint32_t without_last[] = {0, 1};
  s.keep_axioms(without_last);
  EXPECT_FALSE(s.has_individual_different_from_itself());
  EXPECT_TRUE(copy.has_individual_different_from_itself());
  const uint32_t only_last[] = {2};
  DlStore kept = copy;
  kept.keep_axioms(only_last);
  EXPECT_TRUE(kept.has_individual_different_from_itself());

  // An import that maps two entities onto one makes the pair self-different.
  DlStore merged;
  ASSERT_TRUE(merged.import_axioms_from(s, [](EntityId e) -> std::optional<EntityId> { return e == A ? I : e; }));
  EXPECT_TRUE(merged.has_individual_different_from_itself());
}

// The axioms of one kind, by position, as pushed, kept, copied and imported.
TEST(DlStore, IndexesAxiomsByKind) {
  using K = DlAxiomKind;
  DlStore s;
  const CeId a = s.intern_ce(ClassExpr::atomic(A));
  s.push_axiom(DlAxiom::class_assertion(I, a));
  s.push_axiom(DlAxiom::sub_class_of(a, a));
  s.push_axiom(DlAxiom::class_assertion(A, a));
  s.push_axiom(DlAxiom::entity_list(K::DifferentIndividuals, {I, A}));
  auto positions = [](const DlStore& store, K k) {
    const auto span = store.axioms_of(k);
    return std::vector<uint32_t>(span.begin(), span.end());
  };
  EXPECT_EQ(positions(s, K::ClassAssertion), (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(positions(s, K::SubClassOf), (std::vector<uint32_t>{1}));
  EXPECT_TRUE(s.axioms_of(K::HasKey).empty());
  for (uint32_t i : s.axioms_of(K::ClassAssertion)) EXPECT_EQ(s.axiom_kind(i), K::ClassAssertion);

  const DlStore copy = s;
  const uint32_t kept[] = {1, 2};
  s.keep_axioms(kept);
  EXPECT_EQ(positions(s, K::ClassAssertion), (std::vector<uint32_t>{1}));
  EXPECT_EQ(positions(s, K::SubClassOf), (std::vector<uint32_t>{0}));
  EXPECT_TRUE(s.axioms_of(K::DifferentIndividuals).empty());
  EXPECT_EQ(positions(copy, K::ClassAssertion), (std::vector<uint32_t>{0, 2}));

  DlStore imported;
  imported.push_axiom(DlAxiom::sub_class_of(imported.intern_ce(ClassExpr::top()), imported.intern_ce(ClassExpr::top())));
  ASSERT_TRUE(imported.import_axioms_from(copy, [](EntityId e) -> std::optional<EntityId> { return e; }));
  EXPECT_EQ(positions(imported, K::ClassAssertion), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(positions(imported, K::SubClassOf), (std::vector<uint32_t>{0, 2}));
}

TEST(DlStore, LiteralSizeLimit) {
  OntologyLimits limits;
  const struct {
    std::string lexical;
    bool ok;
  } cases[] = {
      {std::string(1'048'576, 'x'), true},
      {std::string(1'048'577, 'x'), false},
      {[] {  // 600,000 two-byte characters: counted in bytes
         std::string s;
         for (int i = 0; i < 600'000; ++i) s += "\u00e9";
         return s;
       }(),
       false},
  };
  for (const auto& c : cases) {
    DlStore s;
    const DeId dt = s.intern_de(DataExpr::datatype_ref(DT));
    s.intern_de(DataExpr::facet(dt, "http://x/f", std::string(2'000'000, 'f')));  // facets are not measured
    s.intern_de(DataExpr::literal(c.lexical, DT));
    auto r = s.validate_with_limits(limits);
    EXPECT_EQ(r.has_value(), c.ok) << c.lexical.size();
    if (!r) {
      EXPECT_EQ(r.error().message(), "invalid axiom: data literal exceeds maximum size of 1048576 bytes");
    }
  }
}

TEST(DlStore, CopiesAreIndependent) {
  DlStore s;
  const CeId a = s.intern_ce(ClassExpr::atomic(A));
  DlStore copy = s;
  const CeId b = s.intern_ce(ClassExpr::atomic(B));
  const CeId c = copy.intern_ce(ClassExpr::and_of({a, a}));
  EXPECT_EQ(b, c) << "both append at the same position";
  EXPECT_EQ(s.ce(b).kind, CeKind::Atomic);
  EXPECT_EQ(copy.ce(c).kind, CeKind::And);
  EXPECT_EQ(copy.find_ce(ClassExpr::atomic(B)), std::nullopt);
  EXPECT_EQ(s.find_ce(ClassExpr::atomic(A)), a);
}

TEST(DlStore, CheckReferencesFindsDanglingIdsAndCycles) {
  DlStore ok;
  ok.intern_ce(ClassExpr::atomic(A));
  ok.intern_ce(ClassExpr::complement_of(CeId(0)));
  ok.push_axiom(DlAxiom::sub_class_of(CeId(0), CeId(1)));
  EXPECT_TRUE(ok.check_references());

  DlStore dangling;
  dangling.append_ce(ClassExpr::some(RoleExpr::atomic(R), CeId(4)));
  EXPECT_EQ(dangling.check_references().error().message(), "invalid axiom: dangling CeId(4) in DL store");

  DlStore cyclic;
  cyclic.append_ce(ClassExpr::complement_of(CeId(1)));
  cyclic.append_ce(ClassExpr::and_of({CeId(0)}));
  EXPECT_EQ(cyclic.check_references().error().message(),
            "invalid axiom: cyclic class expression at CeId(0)");

  DlStore bad_axiom;
  bad_axiom.push_axiom(DlAxiom::data_property_range(D, DeId(0)));
  EXPECT_EQ(bad_axiom.check_references().error().message(), "invalid axiom: dangling DeId(0) in DL store");
}

// The class expressions and roles an axiom names, found through its kind's
// field table, the same for a value and for the store's view of it.
TEST(DlStore, AxiomPartsFollowTheFieldTables) {
  DlStore s;
  const CeId a = s.intern_ce(ClassExpr::atomic(A));
  const CeId b = s.intern_ce(ClassExpr::atomic(B));
  const DeId dt = s.intern_de(DataExpr::datatype_ref(DT));
  const RoleExpr r = RoleExpr::atomic(R), r_inv = RoleExpr::inverse(R), b_inv = RoleExpr::inverse(B);
  const struct {
    DlAxiom axiom;
    std::vector<CeId> classes;
    std::vector<RoleExpr> roles;
  } cases[] = {
      {DlAxiom::sub_class_of(a, b), {a, b}, {}},
      {DlAxiom::equivalent_classes({a, b, a}), {a, b, a}, {}},
      {DlAxiom::object_property_domain(R, b), {b}, {}},
      {DlAxiom::has_key(a, {R}, {D}), {a}, {}},
      {DlAxiom::class_assertion(I, b), {b}, {}},
      {DlAxiom::data_property_domain(D, a), {a}, {}},
      {DlAxiom::data_property_range(D, dt), {}, {}},
      {DlAxiom::sub_object_property_chain({r, b_inv}, r_inv), {}, {r, b_inv, r_inv}},
      {DlAxiom::sub_object_property_of(r_inv, RoleExpr::atomic(B)), {}, {r_inv, RoleExpr::atomic(B)}},
      {DlAxiom::object_property_assertion(I, r_inv, I), {}, {r_inv}},
      {DlAxiom::role_characteristic(DlAxiomKind::TransitiveObjectProperty, r_inv), {}, {r_inv}},
      {DlAxiom::disjoint_roles({r, r_inv, b_inv}), {}, {r, r_inv, b_inv}},
      {DlAxiom::negative_object_property_assertion(I, R, I), {}, {}},
      {DlAxiom::irreflexive_object_property(R), {}, {}},
  };
  for (const auto& c : cases) {
    s.push_axiom(c.axiom);
    const auto parts = [](const auto& axiom) {
      std::pair<std::vector<CeId>, std::vector<RoleExpr>> out;
      for_each_dl_axiom_part(
          axiom, [&](CeId id) { out.first.push_back(id); }, [&](RoleExpr role) { out.second.push_back(role); });
      return out;
    };
    const auto from_value = parts(c.axiom);
    const auto from_view = parts(s.axiom(s.axiom_count() - 1));
    const std::string_view kind = dl_axiom_kind_name(c.axiom.kind);
    EXPECT_EQ(from_value.first, c.classes) << kind;
    EXPECT_EQ(from_value.second, c.roles) << kind;
    EXPECT_EQ(from_view, from_value) << kind;
  }
}

}  // namespace
}  // namespace trelvanic_core
