// Cleaning one site's data of one type in one browser profile: its plan and
// its execution.
#include <QSet>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_runner.h"
#include "bridge/coded_error.h"
#include "domain/browsers/browser_client.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/cleanup/exclusions_guard.h"
#include "domain/journal/journal_details.h"
#include "domain/settings/exclusion_service.h"

namespace {

// Sent when the plan is built and stored in the plan, so the execution asks with the same limit.
constexpr int domainPlanLimit = 500;
// A SHA-256 digest written in hex has 64 characters. Item ids are held to the same length; the
// checks here look at the length alone, not at the characters.
constexpr qsizetype domainDigestLength = 64;
const QString domainRuleId = QStringLiteral("browser_domain");

CodedError untrustedDomainPlan() {
    return CodedError(QStringLiteral("trusted_core_required"),
                      QStringLiteral("Очистка данных сайта недоступна: подтверждённый план не найден."));
}

CodedError foreignDomainSelection() {
    return CodedError(QStringLiteral("invalid_selection"),
                      QStringLiteral("Выбранные объекты не входят в подтверждённый план сайта."));
}

// Builds the plan from the bridge's answer and the item it was asked about. The digest is the one
// value without a fallback; an items value that is absent or not an array leaves the plan empty.
CleanupPlanResult domainPlanOf(const nlohmann::json& answer, const BrowserDomainItem& item) {
    CleanupPlanResult plan;
    plan.ruleId = optionalText(answer, "rule_id").value_or(domainRuleId);
    plan.digest = requiredText(answer, "digest_sha256");
    plan.totalText = optionalText(answer, "total").value_or(QStringLiteral("0 Б"));
    plan.totalBytes = optionalNumberAsInteger(answer, "total_bytes").value_or(0);
    plan.requiresElevation = optionalBool(answer, "requires_elevation", false);
    plan.source = optionalText(answer, "source").value_or(QStringLiteral("core"));
    const auto items = answer.find("items");
    if (items != answer.end() && items->is_array()) {
        for (const nlohmann::json& entry : *items) {
            if (entry.is_object()) plan.items.append(CleanupPlanItemResult::fromJson(entry));
        }
    }
    plan.skipped = optionalNumberAsInteger(answer, "skipped").value_or(0);
    plan.truncated = optionalBool(answer, "truncated", false);
    plan.limit = domainPlanLimit;
    // The site values are copied from the requested item, not read from the answer. The execution
    // receives only the plan and rebuilds its arguments from them.
    plan.browser = item.browser;
    plan.profile = item.profile;
    plan.domain = item.domain;
    plan.dataType = item.dataType;
    return plan;
}

void requireTrustedDomainPlan(const CleanupPlanResult& plan) {
    // One missing site value is enough to refuse the plan.
    const bool sited = plan.browser && plan.profile && plan.domain && plan.dataType;
    if (plan.ruleId != domainRuleId || plan.source != QLatin1String("core") || !sited ||
        plan.digest.size() != domainDigestLength) {
        throw untrustedDomainPlan();
    }
}

// Every item id of PLAN; throws unless each is a 64-character id.
QSet<QString> domainSelectionOf(const CleanupPlanResult& plan) {
    QSet<QString> selection;
    // Repeated ids collapse here; the execution compares this size with the number of items to
    // notice them.
    for (const CleanupPlanItemResult& item : plan.items) selection.insert(item.id);
    // all_of is true for an empty set, so emptiness needs its own check below. A single id of
    // another length refuses the whole plan.
    const bool wellFormed = std::all_of(selection.begin(), selection.end(),
                                        [](const QString& id) { return id.size() == domainDigestLength; });
    if (selection.isEmpty() || !wellFormed) throw foreignDomainSelection();
    return selection;
}

}  // namespace

QCoro::Task<std::optional<CleanupPlanResult>> BrowserClient::buildBrowserDomainCleanupPlan(
    BrowserDomainItem item) const {
    const QStringList arguments{QStringLiteral("browser-domain-cleanup-plan"),
                                QStringLiteral("--browser"),
                                item.browser,
                                QStringLiteral("--profile"),
                                item.profile,
                                QStringLiteral("--domain"),
                                item.domain,
                                QStringLiteral("--data-type"),
                                item.dataType,
                                QStringLiteral("--limit"),
                                QString::number(domainPlanLimit)};
    const std::optional<nlohmann::json> answer = co_await bridge_.readOnlyAnswer(arguments);
    if (!answer) co_return std::nullopt;
    const auto digest = answer->find("digest_sha256");
    // Checked before domainPlanOf(), which requires the digest: an answer without a text digest
    // gives no plan.
    if (digest == answer->end() || !digest->is_string()) co_return std::nullopt;
    CleanupPlanResult plan = domainPlanOf(*answer, item);
    // Journalled as a dry run, since building a plan removes nothing; the first 8 characters of
    // the digest are enough to recognise the plan in the journal.
    bridge_.record(QStringLiteral("browser_domain_cleanup_plan"), QStringLiteral("dry_run"),
                   journalDetail(journal_detail::kPlanObjects,
                                 {{QStringLiteral("{count}"), QString::number(plan.items.size())},
                                  {QStringLiteral("{digest}"), plan.digest.left(8)}}));
    co_return plan;
}

QCoro::Task<CleanupExecutionResult> BrowserClient::executeBrowserDomainCleanupPlan(
    CleanupPlanResult plan, bool deletePermanently) const {
    // Must come first: the arguments below dereference the four optional site values without
    // checking them again.
    requireTrustedDomainPlan(plan);
    const QSet<QString> selection = domainSelectionOf(plan);

    // The site values, digest and limit all come from the plan, so the bridge is asked about the
    // data that was planned. The limit is clamped to 1 to 500: 0 becomes 1 and 900 becomes 500.
    QStringList arguments{QStringLiteral("execute-browser-domain-cleanup"),
                          QStringLiteral("--browser"),
                          *plan.browser,
                          QStringLiteral("--profile"),
                          *plan.profile,
                          QStringLiteral("--domain"),
                          *plan.domain,
                          QStringLiteral("--data-type"),
                          *plan.dataType,
                          QStringLiteral("--digest"),
                          plan.digest,
                          QStringLiteral("--limit"),
                          QString::number(std::clamp(plan.limit, 1, domainPlanLimit)),
                          QStringLiteral("--destination"),
                          deletePermanently ? QStringLiteral("permanent") : QStringLiteral("trash")};
    // A plan that repeats an id differs from its selection: the bridge is then
    // told the ids, otherwise it takes its whole plan.
    if (selection.size() < plan.items.size()) {
        // For items with ids A, B, A the selection holds 2 ids against 3 items, so the bridge is
        // told A and B once each, in plan order.
        QSet<QString> sent;
        for (const CleanupPlanItemResult& item : plan.items) {
            if (!sent.contains(item.id)) arguments << QStringLiteral("--item-id") << item.id;
            sent.insert(item.id);
        }
    }

    // One name for the exclusions check, the timeout entry written by runChanging() and the final
    // entry, so the journal files them under the same operation.
    const QString operation = QStringLiteral("browser_domain_cleanup");
    // Stateless: every call reads the lists afresh.
    const ExclusionService exclusions;
    // Awaited before the changing run: if it throws, the bridge is not asked to remove anything.
    co_await requireExclusionsKnown(exclusions, bridge_, operation);
    // The second value says whether the items can be recovered from the Trash, which runChanging()
    // uses for its timeout message. A failure leaves this method here, so the entry below is
    // written only for a parsed result.
    const nlohmann::json answer = co_await bridge_.runChanging(arguments, {operation, !deletePermanently});
    CleanupExecutionResult result = CleanupPlanClient::parseExecutionResult(answer);
    // Status and details come from the result itself, so the journal reflects what the bridge
    // reported and not what was requested.
    bridge_.record(operation, result.journalStatus(), result.journalDetails());
    co_return result;
}
