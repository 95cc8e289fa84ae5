#include "facade/query.h"

#include <utility>

#include "facade/instances.h"
#include "ql/answer.h"
#include "ql/parse.h"
#include "ql/rewrite.h"

namespace trelvanic_facade {

std::expected<std::vector<trelvanic_ql::query::QueryAnswer>, QueryError> answer_query_text(
    const trelvanic_core::Reasoner& reasoner, const trelvanic_core::Taxonomy& taxonomy, std::string_view text) {
  const trelvanic_core::Ontology& ontology = reasoner.ontology();
  auto parsed = trelvanic_ql::parse::parse_conjunctive_query(text);
  if (!parsed) return std::unexpected(QueryError{std::nullopt, parsed.error().message()});
  auto rewritten = trelvanic_ql::rewrite::rewrite_query(ontology, taxonomy, *parsed);
  if (!rewritten) {
    QueryError out{std::nullopt, rewritten.error().message()};
    if (rewritten.error().kind() == trelvanic_ql::ErrorKind::UnknownClass) {
      out.unknown_iri = std::string(trelvanic_ql::query::class_iri(rewritten.error().detail()));
    }
    return std::unexpected(std::move(out));
  }
  // An engine failure is kept aside, so it reaches the caller as the
  // engine's error, not as a query error.
  std::optional<Error> engine_error;
  trelvanic_ql::query::InstanceSource realise =
      [&](trelvanic_core::EntityId cls) -> trelvanic_ql::Result<std::vector<trelvanic_core::EntityId>> {
    auto members = instances_of(reasoner, cls);
    if (members) return std::move(*members);
    engine_error = members.error();
    return std::unexpected(trelvanic_ql::Error::core(trelvanic_core::Error::message_text(members.error().message())));
  };
  auto answers = trelvanic_ql::answer_query(ontology, taxonomy, *rewritten, realise);
  if (engine_error) return std::unexpected(QueryError{std::move(engine_error), {}});
  if (!answers) return std::unexpected(QueryError{std::nullopt, answers.error().message()});
  return std::move(*answers);
}

trelvanic_explain::Result<trelvanic_explain::ProofGraph> explain(const trelvanic_core::Reasoner& reasoner) {
  return trelvanic_explain::explain_with_profile(reasoner);
}

trelvanic_explain::Result<trelvanic_explain::ProofGraph> explain_subsumption(const trelvanic_core::Reasoner& reasoner,
                                                                           trelvanic_core::EntityId sub,
                                                                           trelvanic_core::EntityId sup,
                                                                           EntailmentAnswers* answers) {
  const trelvanic_el::DerivationBase* base =
      answers ? answers->el_derivations(reasoner.profile(), reasoner.ontology()) : nullptr;
  return trelvanic_explain::explain_subsumption(reasoner, sub, sup, base);
}

}  // namespace trelvanic_facade
