/*
 * Checks how a confirmed selection is turned back into plan items. A selection comes as a
 * hexadecimal bitmap over the page, as a list of item ids, or as neither, which means the whole
 * page. The tests cover the decoding of the bitmap, the items each form yields, and the error each
 * bad form gives. Ids are computed from the items, so the rule id used for them must match the one
 * passed to the selection.
 */
#include "ravirov_core/cleanup_selection.h"

#include <gtest/gtest.h>

namespace {
namespace fs = std::filesystem;
using ravirov::CleanupPlanItem;
using ravirov::SelectionError;

// Each item has its own path, so all ids on the page differ; the size equals the index.
std::vector<CleanupPlanItem> page_of(std::size_t count) {
    std::vector<CleanupPlanItem> items;
    for (std::size_t i = 0; i < count; ++i)
        items.push_back({"/data/f" + std::to_string(i), "move_to_recycle_bin", i});
    return items;
}

// Uses the same rule id that the tests pass to the selection; with another one no id would match.
std::string id_of(const CleanupPlanItem& item) {
    return ravirov::cleanup_item_id("user_temp", item.path, item.size, item.is_directory);
}

// Turns the flags into the indexes that are set. A refused bitmap gives an empty list, so callers
// check for refusal separately.
std::vector<std::size_t> flags_set(const std::optional<std::vector<bool>>& flags) {
    std::vector<std::size_t> set;
    for (std::size_t i = 0; flags && i < flags->size(); ++i) {
        if ((*flags)[i]) set.push_back(i);
    }
    return set;
}

// Each pair of digits is one byte, and the lowest bit of the first byte is item 0. So "0100"
// selects item 0, "0001" selects item 8, and "a0", binary 10100000, selects items 5 and 7. Nine
// items need two bytes, which is why two digits are too short for them.
TEST(SelectionBitmap, DecodesLeastSignificantBitFirstAndRefusesWhatDoesNotFit) {
    struct Case {
        std::string bitmap;
        std::size_t items;
        std::optional<std::vector<std::size_t>> selected;  // nothing: refused
    };
    const std::vector<Case> cases = {
        {"0100", 9, std::vector<std::size_t>{0}},
        {"0001", 9, std::vector<std::size_t>{8}},
        {"FF01", 9, std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"a0", 8, std::vector<std::size_t>{5, 7}},
        {"0002", 9, std::nullopt},  // bit 9 is beyond the page
        {"0000", 9, std::nullopt},  // nothing selected
        {"00", 9, std::nullopt},    // wrong length
        {"0g00", 9, std::nullopt},  // not hexadecimal
        {"", 0, std::nullopt},      // an empty page has nothing to select
        {"01", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto flags = ravirov::decode_cleanup_selection_bitmap(c.bitmap, c.items);
        EXPECT_EQ(flags.has_value(), c.selected.has_value()) << c.bitmap;
        if (flags && c.selected) {
            // One flag per item, not per bit: the seven unused bits of the second byte must not
            // appear.
            EXPECT_EQ(flags->size(), c.items);
            EXPECT_EQ(flags_set(flags), *c.selected) << c.bitmap;
        }
    }
}

TEST(SelectPlanItems, BitmapIdsOrTheWholePage) {
    const auto page = page_of(9);
    // Both bytes are 01, so the first item of each group of eight is chosen: items 0 and 8.
    auto by_bitmap = ravirov::select_plan_items(page, "user_temp", {}, std::string("0101"));
    ASSERT_TRUE(std::holds_alternative<std::vector<CleanupPlanItem>>(by_bitmap));
    const auto& bitmap_items = std::get<std::vector<CleanupPlanItem>>(by_bitmap);
    ASSERT_EQ(bitmap_items.size(), 2u);
    EXPECT_EQ(bitmap_items[0].path, "/data/f0");
    EXPECT_EQ(bitmap_items[1].path, "/data/f8");

    // Ids keep plan order, whatever order they came in.
    auto by_ids =
        ravirov::select_plan_items(page, "user_temp", {id_of(page[5]), id_of(page[2])}, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<std::vector<CleanupPlanItem>>(by_ids));
    const auto& id_items = std::get<std::vector<CleanupPlanItem>>(by_ids);
    ASSERT_EQ(id_items.size(), 2u);
    EXPECT_EQ(id_items[0].path, "/data/f2");
    EXPECT_EQ(id_items[1].path, "/data/f5");

    auto whole = ravirov::select_plan_items(page, "user_temp", {}, std::nullopt);
    EXPECT_EQ(std::get<std::vector<CleanupPlanItem>>(whole).size(), 9u);
    // An empty page without a selection succeeds with no items, although a bitmap for an empty
    // page is refused.
    auto empty = ravirov::select_plan_items({}, "user_temp", {}, std::nullopt);
    EXPECT_TRUE(std::get<std::vector<CleanupPlanItem>>(empty).empty());
}

TEST(SelectPlanItems, RefusalsOfBitmapsAndIds) {
    const auto page = page_of(9);
    const auto good = id_of(page[1]);
    // An upper-case copy has the right shape but equals no id. This relies on the id containing at
    // least one letter; one made of digits alone would stay unchanged and be accepted.
    std::string upper = good;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        std::vector<std::string> ids;
        std::optional<std::string> bitmap;
        SelectionError error;
    };
    // Two kinds of refusal for ids: a repeated id, one of 63 characters or one with a "z" is
    // malformed, while a well-formed id that matches no item means the selection has changed. One
    // unknown id refuses the whole list, even next to a good one.
    const std::vector<Case> cases = {
        {{good}, std::string("0100"), SelectionError::invalid_bitmap},  // both forms at once
        {{}, std::string("0002"), SelectionError::invalid_bitmap},
        {{}, std::string(""), SelectionError::invalid_bitmap},
        {{good, good}, std::nullopt, SelectionError::invalid_item_ids},
        {{good.substr(1)}, std::nullopt, SelectionError::invalid_item_ids},
        {{good.substr(1) + "z"}, std::nullopt, SelectionError::invalid_item_ids},
        {{upper}, std::nullopt, SelectionError::selection_changed},  // well formed, but ids are lower case
        {{good, std::string(64, '0')}, std::nullopt, SelectionError::selection_changed},
    };
    for (const auto& c : cases) {
        auto result = ravirov::select_plan_items(page, "user_temp", c.ids, c.bitmap);
        // Id cases have no bitmap to print, so they share one label in failure messages.
        ASSERT_TRUE(std::holds_alternative<SelectionError>(result)) << c.bitmap.value_or("(ids)");
        EXPECT_EQ(std::get<SelectionError>(result), c.error) << c.bitmap.value_or("(ids)");
    }
}

TEST(SelectPlanItems, AnIdNamingTwoItemsIsRefused) {
    // A page that names one item twice: its id names two items.
    const std::vector<CleanupPlanItem> page = {{"/data/a", "move_to_recycle_bin", 4},
                                               {"/data/a", "move_to_recycle_bin", 4},
                                               {"/data/b", "move_to_recycle_bin", 4}};
    // Without equal ids the refusals below would not be about a shared id.
    ASSERT_EQ(id_of(page[0]), id_of(page[1]));
    auto shared = ravirov::select_plan_items(page, "user_temp", {id_of(page[0])}, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<SelectionError>(shared));
    EXPECT_EQ(std::get<SelectionError>(shared), SelectionError::invalid_item_ids);
    // The second way of selecting by id must refuse the shared id as well, here by returning
    // nothing.
    EXPECT_FALSE(ravirov::retain_selected_plan_items(page, {id_of(page[0])}, "user_temp").has_value());

    // The repeated item spoils just its own id; another item on the same page can still be
    // selected.
    auto other = ravirov::select_plan_items(page, "user_temp", {id_of(page[2])}, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<std::vector<CleanupPlanItem>>(other));
    EXPECT_EQ(std::get<std::vector<CleanupPlanItem>>(other).size(), 1u);
}

}  // namespace
