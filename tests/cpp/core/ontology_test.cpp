#include "core/ontology.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/axiom_index.h"

namespace trelvanic_core {
inline namespace TRELVANIC_TEST_LOCAL {

using K = EntityKind;

struct Fixture {
  Ontology o;
  EntityId A, B, C, P, Q, R, X;
  Fixture() {
    A = *o.entity_id("http://x/A", K::Class);
    B = *o.entity_id("http://x/B", K::Class);
    C = *o.entity_id("http://x/C", K::Class);
    P = *o.entity_id("http://x/p", K::ObjectProperty);
    Q = *o.entity_id("http://x/q", K::ObjectProperty);
    R = *o.entity_id("http://x/r", K::ObjectProperty);
    X = *o.entity_id("http://x/x", K::Individual);
  }
};

TEST(Ontology, TwiceAddedAxiomKeepsIdAndBumpsRevision) {
  Fixture f;
  const AxiomId a = *f.o.add_axiom(Axiom::sub_class_of(f.A, f.B));
  EXPECT_EQ(*f.o.add_axiom(Axiom::sub_class_of(f.A, f.B)), a);
  EXPECT_EQ(f.o.revision(), (OntologyRevision{2, false}));
  EXPECT_EQ(f.o.dirty().added(), std::vector<AxiomId>{a});
  EXPECT_EQ(std::vector<EntityId>(f.o.direct_superclasses(f.A).begin(), f.o.direct_superclasses(f.A).end()),
            std::vector<EntityId>{f.B});

  ASSERT_TRUE(f.o.remove_axiom(a));
  auto again = f.o.remove_axiom(a);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message(), "invalid axiom: removed AxiomId: 0");
  EXPECT_TRUE(f.o.dirty().has_removals());
  EXPECT_EQ(f.o.dirty_signatures(), (absl::flat_hash_set<EntityId>{f.A, f.B}));
  EXPECT_TRUE(f.o.direct_superclasses(f.A).empty());
}

TEST(Ontology, SuperclassChainsFollowLiveSubClassOfAxioms) {
  Fixture f;
  const EntityId D = *f.o.entity_id("http://x/D", K::Class);
  ASSERT_TRUE(f.o.add_axiom(Axiom::sub_class_of(f.A, f.B)));
  ASSERT_TRUE(f.o.add_axiom(Axiom::sub_class_of(f.B, f.C)));
  ASSERT_TRUE(f.o.add_axiom(Axiom::sub_class_of(f.C, f.B)));  // a cycle
  const AxiomId removed = *f.o.add_axiom(Axiom::sub_class_of(f.C, D));
  ASSERT_TRUE(f.o.remove_axiom(removed));
  struct Case { EntityId sub, sup; bool expected; };
  for (const Case& c : {Case{f.A, f.C, true}, Case{f.A, f.A, true},  // a chain of none
                        Case{f.C, f.B, true}, Case{f.C, f.A, false},
                        Case{f.A, D, false},                           // through a removed axiom
                        Case{f.X, f.A, false}}) {
    EXPECT_EQ(f.o.superclass_chain(c.sub, c.sup), c.expected) << c.sub.value << " " << c.sup.value;
  }
}

TEST(Ontology, AnAssertedMemberThroughItselfOrAnIndividualItIsTheSameAs) {
  Fixture f;
  const EntityId Y = *f.o.entity_id("http://x/y", K::Individual);
  const EntityId Z = *f.o.entity_id("http://x/z", K::Individual);
  ASSERT_TRUE(f.o.add_axiom(Axiom::class_assertion(f.X, f.A)));
  ASSERT_TRUE(f.o.add_axiom(Axiom::same_individual({Y, f.X})));
  const AxiomId removed = *f.o.add_axiom(Axiom::class_assertion(Z, f.B));
  ASSERT_TRUE(f.o.remove_axiom(removed));
  struct Case { EntityId i, cls; bool expected; };
  for (const Case& c : {Case{f.X, f.A, true}, Case{Y, f.A, true},  // told, and through sameAs
                        Case{f.X, f.B, false},                      // no subclass reasoning here
                        Case{Z, f.B, false}}) {                    // a removed assertion
    EXPECT_EQ(f.o.asserted_member(c.i, c.cls), c.expected) << c.i.value << " " << c.cls.value;
  }
}

TEST(Ontology, LimitsRefuseToldButNeverInferredAxioms) {
  Fixture f;
  OntologyLimits limits;
  limits.max_axioms = 2;
  limits.max_entities = 8;
  f.o.set_limits(limits);
  const Axiom ab = Axiom::sub_class_of(f.A, f.B);
  ASSERT_TRUE(f.o.add_axiom(ab));
  ASSERT_TRUE(f.o.add_axiom(Axiom::sub_class_of(f.B, f.C)));
  for (const Axiom& ax : {ab, Axiom::sub_class_of(f.A, f.C)}) {
    auto r = f.o.add_axiom(ax);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), ErrorKind::ResourceLimitExceeded);
    EXPECT_EQ(r.error().message(), "resource limit exceeded: axiom count exceeds maximum of 2");
  }
  EXPECT_TRUE(f.o.add_inferred_axiom(Axiom::sub_class_of(f.A, f.C)));
  EXPECT_EQ(f.o.axiom_count(), 3u);

  // Seven entities exist; one more fits, then only known IRIs are accepted.
  ASSERT_TRUE(f.o.entity_id("http://x/D", K::Class));
  auto full = f.o.entity_id("http://x/E", K::Class);
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().message(), "resource limit exceeded: entity count exceeds maximum of 8");
  EXPECT_EQ(*f.o.entity_id("http://x/A", K::Class), f.A);
}

// A batch is the same as adding each axiom in turn: the same ids, errors,
// dirty set, revision and index, also when a batch repeats an axiom, holds a
// refused one and reaches the axiom limit partway (and with more axioms than
// the look-ahead of the batch).
TEST(Ontology, BatchAddsLikeOneAtATime) {
  auto batch = [](const Fixture& f) {
    std::vector<Axiom> out = {Axiom::sub_class_of(f.A, f.B),
                              Axiom::class_assertion(f.X, f.A),
                              Axiom::sub_class_of(f.A, f.B),
                              Axiom::sub_class_of(f.P, f.B),  // a property as subclass: refused
                              Axiom::sub_class_of_existential(f.A, f.P, f.C),
                              Axiom::object_property_assertion(f.X, f.P, f.X),
                              Axiom::equivalent_classes({f.C, f.B}),
                              Axiom::inverse_object_properties(f.Q, f.P)};
    for (EntityId sup : {f.A, f.B, f.C}) out.push_back(Axiom::sub_class_of(f.C, sup));
    out.push_back(Axiom::sub_class_of(f.B, f.C));
    return out;
  };
  for (size_t max_axioms : {size_t{100}, size_t{6}}) {
    Fixture one, many;
    OntologyLimits limits;
    limits.max_axioms = max_axioms;
    one.o.set_limits(limits);
    many.o.set_limits(limits);
    ASSERT_TRUE(many.o.add_axiom(Axiom::sub_class_of(many.B, many.A)));
    ASSERT_TRUE(one.o.add_axiom(Axiom::sub_class_of(one.B, one.A)));
    std::vector<std::string> expected, got;
    auto text = [](const Result<AxiomId>& r) { return r ? std::to_string(r->value) : r.error().message(); };
    for (Axiom& a : batch(one)) expected.push_back(text(one.o.add_axiom(a)));
    std::vector<Axiom> axioms = batch(many);
    for (const auto& r : many.o.add_axioms(axioms)) got.push_back(text(r));
    EXPECT_EQ(got, expected) << "limit " << max_axioms;
    EXPECT_EQ(many.o.dirty().added(), one.o.dirty().added());
    EXPECT_EQ(many.o.revision(), one.o.revision());
    for (EntityId e : {one.A, one.B, one.C}) {
      EXPECT_EQ(std::vector<EntityId>(many.o.direct_superclasses(e).begin(), many.o.direct_superclasses(e).end()),
                std::vector<EntityId>(one.o.direct_superclasses(e).begin(), one.o.direct_superclasses(e).end()));
    }
    EXPECT_EQ(many.o.classes_of(many.X).size(), one.o.classes_of(one.X).size());
    EXPECT_EQ(many.o.existentials_of(many.A).size(), one.o.existentials_of(one.A).size());
    EXPECT_EQ(many.o.object_assertions_of(many.X).size(), one.o.object_assertions_of(one.X).size());
    EXPECT_EQ(many.o.inverses_of(many.P).size(), one.o.inverses_of(one.P).size());
  }
}

// Removing several axioms at once leaves what removing them one by one
// leaves (n-ary ones among them, which take a rebuild of the index); a
// removed id among them fails with nothing removed.
TEST(Ontology, RemovingSeveralAxiomsAtOnceEndsAsOneByOne) {
  Fixture one, many;
  std::vector<AxiomId> ids;
  for (Fixture* f : {&one, &many}) {
    ids = {*f->o.add_axiom(Axiom::sub_class_of(f->A, f->B)), *f->o.add_axiom(Axiom::equivalent_classes({f->B, f->C})),
           *f->o.add_axiom(Axiom::class_assertion(f->X, f->A)),
           *f->o.add_axiom(Axiom::sub_class_of_existential(f->A, f->P, f->C))};
    ASSERT_TRUE(f->o.add_axiom(Axiom::equivalent_classes({f->A, f->C})));
    ASSERT_TRUE(f->o.add_axiom(Axiom::sub_class_of(f->C, f->A)));
  }
  for (AxiomId id : ids) ASSERT_TRUE(one.o.remove_axiom(id));
  const std::vector<AxiomId> removed_again = {ids[3], ids[0]};
  ASSERT_TRUE(many.o.remove_axioms(std::span<const AxiomId>(ids).subspan(0, 1)));
  auto failed = many.o.remove_axioms(removed_again);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "invalid axiom: removed AxiomId: 0");
  EXPECT_FALSE(many.o.axioms().is_removed(ids[3]));
  ASSERT_TRUE(many.o.remove_axioms(std::span<const AxiomId>(ids).subspan(1)));
  EXPECT_EQ(many.o.axioms().live_count(), one.o.axioms().live_count());
  EXPECT_EQ(many.o.dirty().has_removals(), one.o.dirty().has_removals());
  EXPECT_EQ(many.o.dirty_signatures(), one.o.dirty_signatures());
  const auto list = [](auto span) { return std::vector<typename decltype(span)::value_type>(span.begin(), span.end()); };
  for (EntityId e : {one.A, one.B, one.C}) {
    EXPECT_EQ(list(many.o.direct_superclasses(e)), list(one.o.direct_superclasses(e)));
    EXPECT_EQ(list(many.o.existentials_of(e)).size(), list(one.o.existentials_of(e)).size());
    const EntitySet* a = many.o.equivalents_of(e);
    const EntitySet* b = one.o.equivalents_of(e);
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a) {
      EXPECT_EQ(*a, *b);
    }
  }
  EXPECT_TRUE(many.o.classes_of(many.X).empty());
  EXPECT_TRUE(many.o.existentials_of(many.A).empty());
}

// An inferred axiom given as a view (fields held by the caller) is stored
// as the owning axiom would be: the same ids and errors, brought into
// canonical form (an inverse pair or a list given in another order), the
// same index; add_inferred_if_absent answers none for an axiom already held
// and then leaves the revision alone, and so does add_inferred_fields_checked
// for the axioms whose fields pass the check it leaves out.
TEST(Ontology, InferredViewsAddLikeOwnedAxioms) {
  auto batch = [](const Fixture& f) {
    return std::vector<Axiom>{Axiom::sub_class_of(f.A, f.B),
                              Axiom::class_assertion(f.X, f.A),
                              Axiom::sub_class_of(f.A, f.B),
                              Axiom::sub_class_of(f.P, f.B),  // a property as subclass: refused
                              Axiom::inverse_object_properties(f.Q, f.P),
                              Axiom::inverse_object_properties(f.P, f.Q),
                              Axiom::equivalent_classes({f.C, f.B}),
                              Axiom::equivalent_classes({f.B, f.C}),
                              Axiom::data_property_assertion(f.X, f.R, DataLiteral{"1", "http://x/int"}),
                              Axiom::sub_class_of_existential(f.A, f.P, f.C),
                              Axiom::property_characteristic(AxiomKind::TransitiveObjectProperty, f.P)};
  };
  auto text = [](const Result<AxiomId>& r) { return r ? std::to_string(r->value) : r.error().message(); };
  Fixture owned, viewed, absent;
  ASSERT_TRUE(owned.o.set_entity_kind(owned.R, K::DataProperty));
  ASSERT_TRUE(viewed.o.set_entity_kind(viewed.R, K::DataProperty));
  ASSERT_TRUE(absent.o.set_entity_kind(absent.R, K::DataProperty));
  std::vector<std::string> expected, got, got_absent;
  size_t held = 0;
  for (const Axiom& a : batch(owned)) expected.push_back(text(owned.o.add_inferred_axiom(a)));
  for (const Axiom& a : batch(viewed)) got.push_back(text(viewed.o.add_inferred_view(a.view())));
  for (const Axiom& a : batch(absent)) {
    const auto rev = absent.o.revision();
    const bool fields_only = !axiom_kind_is_nary(a.kind()) && !axiom_kind_has_literal(a.kind()) &&
                             a.kind() != AxiomKind::InverseObjectProperties;
    auto r = fields_only && validate_with_limits(a.view(), absent.o.entities(), kDefaultLimits)
                 ? absent.o.add_inferred_fields_checked(a.view())
                 : absent.o.add_inferred_if_absent(a.view());
    if (r && !*r) {
      ++held;
      EXPECT_EQ(absent.o.revision(), rev) << "an axiom already held changes nothing";
      got_absent.push_back(expected[got_absent.size()]);
    } else {
      got_absent.push_back(r ? std::to_string((*r)->value) : r.error().message());
    }
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(got_absent, expected);
  EXPECT_EQ(held, 3u);
  for (const Fixture* f : {&viewed, &absent}) {
    EXPECT_EQ(f->o.axiom_count(), owned.o.axiom_count());
    for (uint32_t i = 0; i < owned.o.axioms().size(); ++i) {
      EXPECT_TRUE(axioms_equal(f->o.axioms().view(AxiomId(i)), owned.o.axioms().view(AxiomId(i)))) << i;
      EXPECT_TRUE(f->o.axioms().is_inferred(AxiomId(i))) << i;
    }
    EXPECT_EQ(std::vector<EntityId>(f->o.inverses_of(f->P).begin(), f->o.inverses_of(f->P).end()),
              std::vector<EntityId>{f->Q});
    EXPECT_EQ(f->o.classes_of(f->X).size(), 1u);
    EXPECT_EQ(f->o.existentials_of(f->A).size(), 1u);
    ASSERT_NE(f->o.equivalents_of(f->B), nullptr);
    EXPECT_TRUE(f->o.dirty().empty());
  }
}

TEST(Ontology, CloneThenChangeLeavesSourceUntouched) {
  Fixture f;
  const AxiomId a = *f.o.add_axiom(Axiom::sub_class_of(f.A, f.B));
  Ontology copy = f.o.clone();
  EXPECT_TRUE(copy.shares_stores_with(f.o));
  const EntityId d = *copy.entity_id("http://x/D", K::Class);
  EXPECT_FALSE(copy.shares_stores_with(f.o)) << "the first change unshares";
  EXPECT_TRUE(copy.shares_dl_with(f.o)) << "a new entity leaves the DL store shared";
  ASSERT_TRUE(copy.add_axiom(Axiom::sub_class_of(f.A, d)));
  ASSERT_TRUE(copy.remove_axiom(a));

  EXPECT_EQ(f.o.axiom_count(), 1u);
  EXPECT_EQ(f.o.direct_superclasses(f.A).size(), 1u);
  EXPECT_EQ(f.o.revision().counter, 1u);
  EXPECT_EQ(f.o.dirty().added().size(), 1u);
  EXPECT_FALSE(f.o.lookup_entity("http://x/D"));
  for (const char* iri : {"http://x/A", "http://x/B", "http://x/p", "http://x/x"})
    EXPECT_EQ(copy.lookup_entity(iri), f.o.lookup_entity(iri)) << iri;

  // Changing only the DL store copies only the DL store.
  Ontology second = f.o.clone();
  second.dl_mut().intern_ce(ClassExpr::top());
  EXPECT_TRUE(second.shares_stores_with(f.o));
  EXPECT_FALSE(second.shares_dl_with(f.o));
  EXPECT_EQ(f.o.dl().ce_count(), 0u);
  EXPECT_EQ(second.revision(), f.o.revision());
}

TEST(Ontology, IriLookupsAndKinds) {
  Fixture f;
  const EntityId h = *f.o.entity_id("http://x/a%23b", K::Class);
  EXPECT_EQ(*f.o.entity_id("http://x/a#b", K::Class), h);
  EXPECT_EQ(f.o.lookup_entity("http://x/a%23b"), h);
  EXPECT_EQ(*f.o.entity_iri(h), "http://x/a#b");
  EXPECT_EQ(f.o.lookup_entity("noscheme"), std::nullopt);
  auto bad = f.o.try_lookup_entity("noscheme");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "invalid IRI: IRI must be absolute (scheme:...): noscheme");
  EXPECT_EQ(*f.o.try_lookup_entity("http://x/none"), std::nullopt);
  // Snapshot readers restore IRIs as written.
  const EntityId raw = *f.o.entity_id_as_written("http://x/c%23d", K::Class, 8192);
  EXPECT_EQ(*f.o.entity_iri(raw), "http://x/c%23d");
  EXPECT_EQ(f.o.entity_id_as_written("http://x/long", K::Class, 5).error().message(),
            "invalid IRI: IRI exceeds maximum length of 5 bytes");

  const auto rev = f.o.revision();
  ASSERT_TRUE(f.o.set_entity_kind(f.A, K::ClassIndividual));
  EXPECT_EQ(f.o.entity(f.A)->kind, K::ClassIndividual);
  EXPECT_EQ(f.o.revision(), rev);
  EXPECT_EQ(f.o.set_entity_kind(EntityId(99), K::Class).error().message(), "unknown entity: EntityId(99)");
}

// Registering a registered entity again by id answers as entity_id of its
// IRI does: the same id, the kind merged by punning, the same mismatch
// message, and a clone keeps its own registry.
TEST(Ontology, EntityIdAgainAnswersAsEntityIdOfTheIri) {
  const std::pair<K, K> cases[] = {
      {K::Class, K::Class},          {K::Class, K::Individual},           {K::Individual, K::Class},
      {K::Class, K::ObjectProperty}, {K::ObjectProperty, K::Individual},  {K::ClassIndividual, K::Class},
      {K::Class, K::DataProperty},   {K::DataProperty, K::ObjectProperty}, {K::Datatype, K::Class},
  };
  for (const auto& [first, again] : cases) {
    Ontology by_iri, by_id;
    const EntityId id = *by_iri.entity_id("http://x/a%23b", first);
    ASSERT_EQ(*by_id.entity_id("http://x/a%23b", first), id);
    const Ontology before = by_id.clone();
    auto expected = by_iri.entity_id("http://x/a#b", again);
    auto got = by_id.entity_id_again(id, again);
    ASSERT_EQ(got.has_value(), expected.has_value()) << entity_kind_name(first) << " then " << entity_kind_name(again);
    if (expected) {
      EXPECT_EQ(*got, *expected);
    } else {
      EXPECT_EQ(got.error().kind(), expected.error().kind());
      EXPECT_EQ(got.error().message(), expected.error().message());
    }
    EXPECT_EQ(by_id.entity(id)->kind, by_iri.entity(id)->kind);
    EXPECT_EQ(before.entity(id)->kind, first) << "the clone's registry is its own";
  }
  Ontology o;
  EXPECT_EQ(o.entity_id_again(EntityId(3), K::Class).error().message(), "unknown entity: EntityId(3)");
}

TEST(Ontology, SeveralInversesOfOnePropertyAreAccepted) {
  Fixture f;
  ASSERT_TRUE(f.o.add_axiom(Axiom::inverse_object_properties(f.P, f.Q)));
  ASSERT_TRUE(f.o.add_axiom(Axiom::inverse_object_properties(f.Q, f.P)));
  ASSERT_TRUE(f.o.add_axiom(Axiom::inverse_object_properties(f.P, f.R)));
  EXPECT_EQ(f.o.axiom_count(), 2u);
  EXPECT_EQ(std::vector<EntityId>(f.o.inverses_of(f.P).begin(), f.o.inverses_of(f.P).end()),
            (std::vector<EntityId>{f.Q, f.R}));
}

// Copies share the parse metadata until one changes it; the change stays
// with that copy, whether made through parse_meta_mut or by a told axiom.
TEST(Ontology, CopiesKeepTheirOwnParseMeta) {
  Fixture f;
  ParseMeta meta;
  meta.note_profile_construct(OwlConstruct::SubClassOfNamed);
  f.o.set_parse_meta(meta);
  Ontology copy = f.o.clone();
  copy.parse_meta_mut()->warn("only in the copy");
  EXPECT_TRUE(f.o.parse_meta()->warnings.empty());
  EXPECT_EQ(copy.parse_meta()->warnings.size(), 1u);
  ASSERT_TRUE(copy.add_axiom(Axiom::sub_class_of(f.A, f.B)));
  EXPECT_TRUE(copy.parse_meta()->profile_constructs.empty());
  EXPECT_EQ(f.o.parse_meta()->profile_constructs, ConstructSet{OwlConstruct::SubClassOfNamed});
  Ontology none;
  Ontology none_copy = none.clone();
  EXPECT_FALSE(none.parse_meta());
  none_copy.parse_meta_mut() = ParseMeta{};
  EXPECT_FALSE(none.parse_meta());
  EXPECT_TRUE(none_copy.parse_meta());
}

TEST(Ontology, StripInferredAndParseMeta) {
  Fixture f;
  EXPECT_EQ(f.o.strip_inferred_axioms(), 0u);
  EXPECT_EQ(f.o.revision().counter, 0u);

  ParseMeta meta;
  meta.note_profile_construct(OwlConstruct::SubClassOfNamed);
  meta.warn("w");
  f.o.set_parse_meta(meta);
  ASSERT_TRUE(f.o.add_inferred_axiom(Axiom::sub_class_of(f.A, f.C)));
  EXPECT_FALSE(f.o.parse_meta()->profile_constructs.empty()) << "inferred axioms are not told changes";
  EXPECT_TRUE(f.o.dirty().empty());
  ASSERT_TRUE(f.o.add_axiom(Axiom::sub_class_of(f.A, f.B)));
  EXPECT_TRUE(f.o.parse_meta()->profile_constructs.empty());
  EXPECT_EQ(f.o.parse_meta()->constructs, ConstructSet{OwlConstruct::SubClassOfNamed});
  EXPECT_EQ(f.o.parse_meta()->warnings.size(), 1u);

  const auto before = f.o.revision().counter;
  EXPECT_EQ(f.o.strip_inferred_axioms(), 1u);
  EXPECT_EQ(f.o.revision().counter, before + 1);
  EXPECT_EQ(f.o.direct_superclasses(f.A).size(), 1u);

  f.o.push_swrl_rule(SwrlRule{});
  EXPECT_EQ(f.o.revision().counter, before + 1);
  EXPECT_EQ(f.o.swrl_rules().size(), 1u);
}

TEST(Ontology, DlAboxKeptAcrossRebuilds) {
  Fixture f;
  const CeId a = f.o.dl_mut().intern_ce(ClassExpr::atomic(f.A));
  f.o.dl_mut().push_axiom(DlAxiom::class_assertion(f.X, a));
  f.o.reindex_dl_abox();
  const AxiomId eq = *f.o.add_axiom(Axiom::equivalent_classes({f.B, f.C}));
  ASSERT_TRUE(f.o.remove_axiom(eq));  // full index rebuild
  ASSERT_EQ(f.o.classes_of(f.X).size(), 1u);
  EXPECT_EQ(f.o.classes_of(f.X)[0], f.A);
}

// Edits of one clone of an ontology large enough that its tables span many
// chunks: the original and a second clone keep what they had, and the
// edited clone answers as an ontology built from the edited axiom list.
TEST(Ontology, CloneEditsStayInTheCloneAcrossChunkedTables) {
  constexpr uint32_t kClasses = 5000;
  struct Op {
    bool add;
    uint32_t sub, sup;
  };
  const std::vector<std::pair<const char*, std::vector<Op>>> cases = {
      {"one add at the far end", {{true, kClasses - 1, 0}}},
      {"adds in many chunks", {{true, 0, 4000}, {true, 1500, 7}, {true, 3071, 3072}, {true, 4999, 2048}}},
      {"repeated add", {{true, 10, 20}, {true, 10, 20}}},
      {"remove after add", {{true, 2047, 2049}, {false, 2047, 2049}}},
      {"remove of a shared axiom", {{false, 1023, 1024}, {false, 4998, 4999}}},
      {"add, remove, add again", {{true, 5, 4005}, {false, 5, 4005}, {true, 5, 4005}}},
  };
  Ontology base;
  std::vector<EntityId> c;
  std::vector<std::pair<uint32_t, uint32_t>> told;
  for (uint32_t i = 0; i < kClasses; ++i)
    c.push_back(*base.entity_id("http://x/C" + std::to_string(i), K::Class));
  for (uint32_t i = 0; i + 1 < kClasses; ++i) {
    ASSERT_TRUE(base.add_axiom(Axiom::sub_class_of(c[i], c[i + 1])));
    told.emplace_back(i, i + 1);
  }
  auto supers = [](const Ontology& o, EntityId e) {
    return std::vector<EntityId>(o.direct_superclasses(e).begin(), o.direct_superclasses(e).end());
  };
  auto find = [&](const Ontology& o, uint32_t sub, uint32_t sup) -> std::optional<AxiomId> {
    std::optional<AxiomId> found;
    o.axioms().for_each_live([&](AxiomId id, const AxiomView& v) {
      if (!found && v.kind() == AxiomKind::SubClassOf && v.id(0) == c[sub] && v.id(1) == c[sup])
        found = id;
    });
    return found;
  };
  for (const auto& [name, ops] : cases) {
    SCOPED_TRACE(name);
    Ontology edited = base.clone();
    const Ontology other = base.clone();
    std::vector<std::pair<uint32_t, uint32_t>> expected = told;
    for (const Op& op : ops) {
      if (op.add) {
        ASSERT_TRUE(edited.add_axiom(Axiom::sub_class_of(c[op.sub], c[op.sup])));
        if (std::find(expected.begin(), expected.end(), std::pair(op.sub, op.sup)) == expected.end())
          expected.emplace_back(op.sub, op.sup);
      } else {
        const auto id = find(edited, op.sub, op.sup);
        ASSERT_TRUE(id);
        ASSERT_TRUE(edited.remove_axiom(*id));
        std::erase(expected, std::pair(op.sub, op.sup));
      }
    }
    const EntityId fresh_entity = *edited.entity_id("http://x/new", K::Class);
    Ontology fresh;
    for (uint32_t i = 0; i < kClasses; ++i) ASSERT_EQ(*fresh.entity_id("http://x/C" + std::to_string(i), K::Class), c[i]);
    for (const auto& [sub, sup] : expected) ASSERT_TRUE(fresh.add_axiom(Axiom::sub_class_of(c[sub], c[sup])));

    EXPECT_EQ(edited.axiom_count(), expected.size());
    EXPECT_EQ(base.axiom_count(), told.size());
    EXPECT_EQ(other.axiom_count(), told.size());
    EXPECT_FALSE(base.lookup_entity("http://x/new"));
    EXPECT_EQ(edited.lookup_entity("http://x/new"), fresh_entity);
    for (uint32_t i = 0; i < kClasses; ++i) {
      std::vector<EntityId> want = supers(fresh, c[i]), got = supers(edited, c[i]);
      std::sort(want.begin(), want.end());
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, want) << "superclasses of C" << i;
      const std::vector<EntityId> chain = i + 1 < kClasses ? std::vector<EntityId>{c[i + 1]} : std::vector<EntityId>{};
      ASSERT_EQ(supers(base, c[i]), chain) << "original, C" << i;
      ASSERT_EQ(supers(other, c[i]), chain) << "second clone, C" << i;
    }
    for (const auto& [sub, sup] : expected) EXPECT_TRUE(find(edited, sub, sup)) << sub << " < " << sup;
    for (const auto& [sub, sup] : told) EXPECT_TRUE(find(base, sub, sup)) << sub << " < " << sup;
  }
}

// A data assertion is found again whichever entry point stored it first
// (the owning push hashes the literal's texts itself, a view shares one
// hash between the fingerprint and the literal table).
TEST(Ontology, DataAssertionFoundAcrossEntryPoints) {
  using Add = Result<AxiomId> (*)(Ontology&, const Axiom&);
  const Add owned = [](Ontology& o, const Axiom& a) { return o.add_inferred_axiom(a); };
  const Add viewed = [](Ontology& o, const Axiom& a) { return o.add_inferred_view(a.view()); };
  const Add told = [](Ontology& o, const Axiom& a) { return o.add_axiom(a); };
  for (auto [first, second] : {std::pair{owned, viewed}, std::pair{viewed, owned}, std::pair{told, viewed},
                               std::pair{viewed, viewed}}) {
    Fixture f;
    ASSERT_TRUE(f.o.set_entity_kind(f.R, K::DataProperty));
    const Axiom a = Axiom::data_property_assertion(f.X, f.R, DataLiteral{"a text past eight bytes", "http://x/dt"});
    const Axiom other = Axiom::data_property_assertion(f.X, f.R, DataLiteral{"a text past eight bytes", "http://x/du"});
    const AxiomId id = *first(f.o, a);
    EXPECT_EQ(*second(f.o, a), id);
    EXPECT_NE(*second(f.o, other), id) << "another datatype is another literal";
    EXPECT_EQ(f.o.axiom_count(), 2u);
  }
}

// Index rows held back while class and object property assertions are
// added end as the same adds one at a time leave them: a row taking values
// out of order, a value added again, one already placed before the hold, a
// pair list growing past its inline room in arrival order, and a removal
// partway (which places the held values first).
TEST(Ontology, HeldIndexRowsEndAsPlacedOneByOne) {
  struct Twin {
    Fixture f;
    std::vector<EntityId> ind;
    Twin() {
      for (int i = 0; i < 6; ++i)
        ind.push_back(*f.o.entity_id("http://x/i" + std::to_string(i), K::Individual));
    }
  };
  auto run = [](Twin& t, bool hold) {
    Ontology& o = t.f.o;
    const auto& i = t.ind;
    const AxiomId told = *o.add_axiom(Axiom::class_assertion(i[3], t.f.A));
    ASSERT_TRUE(o.add_axiom(Axiom::class_assertion(i[1], t.f.A)));
    std::optional<HeldIndexRows> held;
    if (hold) held.emplace(o);
    ASSERT_TRUE(o.add_axiom(Axiom::object_property_assertion(i[0], t.f.Q, i[5])));
    for (auto [x, c] : {std::pair{5, t.f.A}, {0, t.f.A}, {2, t.f.B}, {4, t.f.A}, {1, t.f.A}, {0, t.f.B}})
      ASSERT_TRUE(o.add_inferred_view(Axiom::class_assertion(i[x], c).view()));
    for (EntityId p : {t.f.R, t.f.P, t.f.Q})
      for (int y : {3, 1, 5, 2, 0})
        ASSERT_TRUE(o.add_inferred_view(Axiom::object_property_assertion(i[0], p, i[y]).view()));
    ASSERT_TRUE(o.add_inferred_view(Axiom::object_property_assertion(i[4], t.f.P, i[1]).view()));
    ASSERT_TRUE(o.add_inferred_view(Axiom::sub_class_of_existential(t.f.B, t.f.P, t.f.A).view()));
    ASSERT_TRUE(o.remove_axiom(told));
    ASSERT_TRUE(o.add_inferred_view(Axiom::class_assertion(i[2], t.f.A).view()));
    ASSERT_TRUE(o.add_inferred_view(Axiom::object_property_assertion(i[1], t.f.R, i[0]).view()));
    ASSERT_TRUE(o.add_inferred_view(Axiom::sub_class_of_existential(t.f.B, t.f.Q, t.f.C).view()));
  };
  Twin one, held;
  run(one, false);
  run(held, true);
  auto row = [](const Twin& t, EntityId c) {
    const auto r = t.f.o.index().instances.row(c);
    return std::vector<EntityId>(r.begin(), r.end());
  };
  for (auto [c_one, c_held] : {std::pair{one.f.A, held.f.A}, {one.f.B, held.f.B}})
    EXPECT_EQ(row(held, c_held), row(one, c_one));
  EXPECT_EQ(row(held, held.f.A), (std::vector<EntityId>{held.ind[0], held.ind[1], held.ind[2], held.ind[4], held.ind[5]}));
  for (size_t x = 0; x < one.ind.size(); ++x)
    EXPECT_EQ(held.f.o.classes_of(held.ind[x]).size(), one.f.o.classes_of(one.ind[x]).size()) << x;
  // Both fixtures register the same names in the same order, so their ids agree.
  auto pairs = [](std::span<const EntityPair> list) { return std::vector<EntityPair>(list.begin(), list.end()); };
  for (size_t x = 0; x < one.ind.size(); ++x) {
    EXPECT_EQ(pairs(held.f.o.object_assertions_of(held.ind[x])), pairs(one.f.o.object_assertions_of(one.ind[x]))) << x;
    EXPECT_EQ(pairs(held.f.o.index().assertions_by_object.get(held.ind[x])),
              pairs(one.f.o.index().assertions_by_object.get(one.ind[x])))
        << x;
  }
  EXPECT_EQ(pairs(held.f.o.existentials_of(held.f.B)), pairs(one.f.o.existentials_of(one.f.B)));
  const auto from_first = held.f.o.object_assertions_of(held.ind[0]);
  ASSERT_EQ(from_first.size(), 15u) << "the told pair, then the fourteen pairs new to it";
  EXPECT_EQ(from_first[0], EntityPair(held.f.Q, held.ind[5])) << "the told pair stays first";
  EXPECT_EQ(from_first[1], EntityPair(held.f.R, held.ind[3])) << "held pairs follow in arrival order";
  EXPECT_EQ(held.f.o.existentials_of(held.f.B).size(), 2u);
}

}  // namespace
}  // namespace trelvanic_core
