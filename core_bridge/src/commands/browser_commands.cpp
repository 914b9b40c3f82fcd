/*
 * Answers the commands that list, close and restart browsers and those that list and clean the
 * data of single sites. The arms only read options and shape answers; the work is done by the
 * browser and site functions they call. Options are checked before any of that work starts, and
 * the first error met is returned as the answer.
 */
#include <nlohmann/json.hpp>

#include "answers/browser_answers.h"
#include "answers/plan_answers.h"
#include "browsers/browser_control.h"
#include "browsers/browser_profiles.h"
#include "browsers/site_cleanup.h"
#include "browsers/site_inventory.h"
#include "commands/commands.h"
#include "kalvor_posix/home_folder.h"

namespace bridge {
namespace {

// The four values that name one site's data in one browser profile, checked in
// this order; the first missing one is the answer.
Checked<SiteSelection> requested_site(const Request& request) {
    const auto& args = request.args;
    const auto browser = requested_value(args, "--browser");
    if (!browser) return ErrorAnswer{"missing_browser", "Браузер не указан"};
    const auto profile = requested_value(args, "--profile");
    if (!profile) return ErrorAnswer{"missing_profile", "Профиль браузера не указан"};
    const auto domain = requested_value(args, "--domain");
    if (!domain) return ErrorAnswer{"missing_domain", "Домен не указан"};
    const auto data_type = requested_value(args, "--data-type");
    if (!data_type) return ErrorAnswer{"missing_data_type", "Тип данных не указан"};
    // All four fields are strings, so a wrong order here would still compile. Only their presence
    // was checked; browser_domain_cleanup_rule judges the values.
    return SiteSelection{*browser, *profile, *domain, *data_type};
}

// Shared by the ordinary and the forced closing, so both report the resulting list, or the error,
// in the same form.
Answer closing_answer(const Checked<std::vector<BrowserBusyItem>>& busy) {
    if (!busy) return busy.error();
    return busy_browsers_answer("completed", *busy);
}

}  // namespace

Answer arm_browser_busy(const Request&) { return busy_browsers_answer("ok", busy_browsers()); }

Answer arm_close_browsers(const Request& request) {
    return closing_answer(
        close_busy_browsers(requested_item_ids(request.args), has_switch(request.args, "--force-residual")));
}

Answer arm_force_close_browsers(const Request& request) {
    return closing_answer(force_close_busy_browsers(requested_item_ids(request.args)));
}

Answer arm_restart_browsers(const Request& request) {
    // Unlike closing, this answers with the result of the restart and not with a list of busy
    // browsers.
    const auto restart = restart_browsers(requested_item_ids(request.args));
    if (!restart) return restart.error();
    return restart_answer(*restart);
}

Answer arm_browser_domain_inventory(const Request& request) {
    return domain_inventory_answer(
        browser_domain_inventory(browser_domain_profiles(posix::home_folder()), request.limit));
}

Answer arm_browser_domain_cleanup_plan(const Request& request) {
    const auto site = requested_site(request);
    if (!site) return site.error();
    // A plan answered as truncated can still be looked at, but execution refuses one that is cut
    // by its limit.
    const auto planned = browser_domain_cleanup_plan(*site, request.limit);
    if (!planned) return planned.error();
    return plan_answer(planned->plan, planned->skipped, planned->truncated);
}

Answer arm_execute_browser_domain_cleanup(const Request& request) {
    const auto site = requested_site(request);
    if (!site) return site.error();
    // Required before the site is examined, since execution has nothing to compare its rebuilt
    // plan with otherwise.
    const auto digest = required_option(requested_digest(request.args), "missing_digest",
                                        "Digest подтверждённого плана не указан");
    if (!digest) return digest.error();
    // Without a destination the order says "trash"; permanent removal has to be asked for by name.
    const SiteCleanupOrder order{*digest, requested_item_ids(request.args),
                                 requested_destination(request.args).value_or("trash")};
    const auto cleanup = execute_browser_domain_cleanup(*site, request.limit, order);
    if (!cleanup) return cleanup.error();
    // The id and digest are those of the whole confirmed plan, even when the summary covers only
    // some chosen items.
    return execution_answer(cleanup->plan.rule_id, cleanup->plan.digest, cleanup->summary);
}

}  // namespace bridge
