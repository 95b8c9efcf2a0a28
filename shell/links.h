#pragma once
// Addresses the options screen opens. Placeholders until the store page and the maker's page
// are known; change them here only.
namespace links {
inline constexpr const char* kReviewPage = "https://example.invalid/review";
inline constexpr const char* kSocialPage = "https://example.invalid/social";
} // namespace links
