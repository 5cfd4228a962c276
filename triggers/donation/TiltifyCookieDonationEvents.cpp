// Relay messages: the relay's control message, donation records read from the shapes the relay
// forwards, and the campaign, duplicate and amount filters.
#include <nlohmann/json.hpp>

#include "platform/engine/BoundedJson.h"
#include "platform/engine/Culture.h"
#include "platform/engine/JsonPath.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Uuid.h"
#include "triggers/donation/DonationRelayText.h"
#include "triggers/donation/TiltifyCookieDonationManager.h"

namespace virel::triggers {

namespace text = engine::text;
using nlohmann::json;
using engine::FirstString;
using engine::TokenToString;

namespace {

std::optional<json> ParseObject(const std::string& text, std::string* error = nullptr) {
    try {
        json root = engine::ParseBoundedJson(text);
        if (root.is_object()) return root;
        if (error) *error = "the message is not a JSON object";
    } catch (const json::exception& e) {
        if (error) *error = e.what();
    }
    return std::nullopt;
}

// Depth first, each property before the next: the first property of one of the names whose value
// gives text.
std::string FindFirstStringByPropertyName(const json& token, std::string_view nameA, std::string_view nameB) {
    if (token.is_object()) {
        for (const auto& [key, value] : token.items()) {
            if (text::EqualsIgnoreCase(key, nameA) || text::EqualsIgnoreCase(key, nameB)) {
                std::string found = text::Trim(TokenToString(value));
                if (!found.empty()) return found;
            }
            std::string nested = FindFirstStringByPropertyName(value, nameA, nameB);
            if (!nested.empty()) return nested;
        }
    } else if (token.is_array()) {
        for (const auto& element : token) {
            std::string nested = FindFirstStringByPropertyName(element, nameA, nameB);
            if (!nested.empty()) return nested;
        }
    }
    return {};
}

}  // namespace

std::string TiltifyDonation::DedupeKey() const {
    if (!text::IsBlank(donationId)) return text::Trim(donationId);
    if (!text::IsBlank(eventId)) return text::Trim(eventId);
    return {};
}

// --- Campaign ids ---

std::vector<std::string> TiltifyCookieDonationManager::GetConfiguredCampaignIds() const {
    return DonationRelayText::SplitIds(campaignId, ",;\n\r");
}

std::string TiltifyCookieDonationManager::GetPrimaryCampaignId() const {
    const auto ids = GetConfiguredCampaignIds();
    return ids.empty() ? std::string() : ids.front();
}

bool TiltifyCookieDonationManager::ConfiguredCampaignIdsContain(std::string_view value) const {
    const std::string wanted = text::Trim(value);
    if (wanted.empty()) return false;
    for (const auto& id : GetConfiguredCampaignIds())
        if (text::EqualsIgnoreCase(id, wanted)) return true;
    return false;
}

// --- One message ---

void TiltifyCookieDonationManager::HandleRelayMessage(const std::string& message) {
    ++messagesReceived;
    lastMessageAt = DonationRelayText::UtcNowIso();

    std::string controlLine;
    if (TryHandleRelayControlMessage(message, controlLine)) {
        Log(controlLine);
        return;
    }
    TiltifyDonation donation;
    std::string reason;
    if (!TryParseDonation(message, donation, reason)) {
        Log("Ignored relay message: " + engine::LogSafe(reason));
        return;
    }
    if (ShouldRequireCampaignMatch() && HasConfiguredCampaignIds() && !text::IsBlank(donation.campaignId) &&
        !ConfiguredCampaignIdsContain(donation.campaignId)) {
        Log("Ignored donation for campaign '" + engine::LogSafe(donation.campaignId) + "'. Expected one of '" +
            engine::LogSafe(campaignId) + "'.");
        return;
    }
    if (ignoreDuplicateDonationIds && IsDuplicateDonation(donation)) {
        ++duplicateDonationsIgnored;
        Log("Ignored duplicate Tiltify donation '" + engine::LogSafe(donation.DedupeKey()) + "'.");
        return;
    }
    ++donationsReceived;
    lastDonationId = donation.donationId;
    lastDonationAmount = FormatDonationAmount(donation);
    lastDonationDisplayName = donation.displayName;
    if (!ShouldTriggerForDonationAmount(donation, reason)) {
        ++belowMinimumDonationsIgnored;
        Log(reason);
        return;
    }
    QueueOrFireDonationTrigger(donation);
}

bool TiltifyCookieDonationManager::TryHandleRelayControlMessage(const std::string& message, std::string& logLine) {
    if (text::IsBlank(message)) return false;
    const auto root = ParseObject(message);
    if (!root || !text::EqualsIgnoreCase(FirstString(*root, {"type"}), "connected")) return false;
    lastRelayAuthMode = FirstString(*root, {"authMode"});
    lastRelayDeviceId = FirstString(*root, {"deviceId"});
    const auto subscriptions = root->find("subscriptions");
    lastRelaySubscriptions = subscriptions == root->end() ? std::string() : FormatRelaySubscriptions(*subscriptions);
    if (text::IsBlank(lastRelaySubscriptions)) lastRelaySubscriptions = FirstString(*root, {"campaignId", "factId"});
    logLine = text::IsBlank(lastRelaySubscriptions)
                  ? std::string("Connected to relay; no subscription list was provided.")
                  : "Connected to relay subscriptions: " + engine::LogSafe(lastRelaySubscriptions) + ".";
    return true;
}

std::string TiltifyCookieDonationManager::FormatRelaySubscriptions(const json& subscriptions) const {
    if (!subscriptions.is_array()) return {};
    std::vector<std::string> entries;
    for (const auto& element : subscriptions) {
        const std::string id = FirstString(element, {"factId", "campaignId", "externalCampaignId"});
        if (id.empty()) continue;
        const std::string provider = FirstString(element, {"provider", "source"});
        entries.push_back(provider.empty() ? id : provider + ":" + id);
    }
    return text::Join(entries, ", ");
}

bool TiltifyCookieDonationManager::TryParseDonation(const std::string& message, TiltifyDonation& donation,
                                                    std::string& reason) const {
    donation = {};
    if (text::IsBlank(message)) {
        reason = "empty message";
        return false;
    }
    std::string parseError;
    const auto parsed = ParseObject(message, &parseError);
    if (!parsed) {
        reason = "invalid JSON (" + parseError + ")";
        return false;
    }
    const json& root = *parsed;
    donation.eventType = FirstString(root, {"eventType", "event_type", "type", "event.type", "meta.eventType",
                                            "meta.event_type", "data.eventType", "data.event_type", "payload.eventType",
                                            "payload.event_type", "payload.meta.eventType", "payload.meta.event_type"});
    donation.campaignId = FirstString(
        root, {"campaignId", "campaign_id", "factId", "fact_id", "routedFactId", "routedCampaignId", "campaign.id",
               "data.campaignId", "data.campaign_id", "data.campaign.id", "payload.campaignId", "payload.campaign_id",
               "payload.campaign.id", "donation.campaignId", "donation.campaign_id", "donation.campaign.id",
               "payload.donation.campaignId", "payload.donation.campaign_id", "payload.donation.campaign.id",
               "data.donation.campaignId", "data.donation.campaign_id", "data.donation.campaign.id"});
    donation.donationId = FirstString(
        root, {"donationId", "donation_id", "donation.id", "data.id", "data.donationId", "data.donation_id",
               "data.donation.id", "payload.id", "payload.donationId", "payload.donation_id", "payload.donation.id",
               "payload.data.id", "data.payload.donationId", "data.payload.donation_id", "data.payload.donation.id"});
    donation.eventId = FirstString(root, {"eventId", "event_id", "id", "data.eventId", "data.event_id",
                                          "payload.eventId", "payload.event_id"});
    donation.amount = FirstString(
        root, {"amount", "amount.value", "amount.amount", "donation.amount", "donation.amount.value",
               "donation.amount.amount", "data.amount", "data.amount.value", "data.donation.amount",
               "data.donation.amount.value", "data.donation.amount.amount", "payload.amount", "payload.amount.value",
               "payload.donation.amount", "payload.donation.amount.value", "payload.donation.amount.amount"});
    donation.currency = FirstString(
        root, {"currency", "amount.currency", "donation.currency", "donation.amount.currency", "data.currency",
               "data.amount.currency", "data.donation.currency", "data.donation.amount.currency", "payload.currency",
               "payload.amount.currency", "payload.donation.currency", "payload.donation.amount.currency"});
    donation.displayName = FirstString(
        root,
        {"displayName", "display_name", "donorName", "donor_name", "donor.displayName", "donor.display_name",
         "donor.name", "donation.displayName", "donation.display_name", "donation.donorName", "donation.donor_name",
         "donation.donor.displayName", "donation.donor.name", "data.displayName", "data.display_name", "data.donorName",
         "data.donor_name", "data.donation.displayName", "data.donation.display_name", "data.donation.donorName",
         "data.donation.donor_name", "data.donation.donor.displayName", "data.donation.donor.name",
         "payload.displayName", "payload.display_name", "payload.donorName", "payload.donor_name",
         "payload.donation.displayName", "payload.donation.display_name", "payload.donation.donorName",
         "payload.donation.donor_name", "payload.donation.donor.displayName", "payload.donation.donor.name",
         "payload.data.displayName", "payload.data.display_name", "payload.data.donorName", "payload.data.donor_name"});
    donation.message = FirstString(
        root, {"message", "comment", "donor_comment", "donation.message", "donation.comment", "data.message",
               "data.comment", "data.donor_comment", "data.donation.message", "data.donation.comment",
               "payload.message", "payload.comment", "payload.donor_comment", "payload.donation.message",
               "payload.donation.comment", "payload.data.message", "payload.data.comment", "payload.data.donor_comment"});
    donation.receivedAt = FirstString(
        root, {"receivedAt", "received_at", "createdAt", "created_at", "timestamp", "meta.generatedAt",
               "meta.generated_at", "meta.attemptedAt", "meta.attempted_at", "data.receivedAt", "data.received_at",
               "data.createdAt", "data.created_at", "data.completedAt", "data.completed_at", "data.timestamp",
               "payload.receivedAt", "payload.received_at", "payload.createdAt", "payload.created_at",
               "payload.timestamp", "payload.meta.generatedAt", "payload.meta.generated_at", "payload.data.createdAt",
               "payload.data.created_at", "payload.data.completedAt", "payload.data.completed_at"});
    if (text::IsBlank(donation.donationId))
        donation.donationId = FindFirstStringByPropertyName(root, "donationId", "donation_id");
    if (text::IsBlank(donation.campaignId))
        donation.campaignId = FindFirstStringByPropertyName(root, "campaignId", "campaign_id");

    const bool isDonation = text::ContainsIgnoreCase(donation.eventType, "donation") ||
                            !text::IsBlank(donation.donationId) || engine::SelectToken(root, "donation") ||
                            engine::SelectToken(root, "data.donation") || engine::SelectToken(root, "payload.donation");
    if (isDonation) return true;
    reason = text::IsBlank(donation.eventType) ? std::string("not a donation event")
                                               : "not a donation event (type='" + donation.eventType + "')";
    return false;
}

// --- Filters ---

bool TiltifyCookieDonationManager::ShouldRequireCampaignMatch() const {
    return requireCampaignMatch &&
           (authenticationMode == RelayAuthenticationMode::SharedTokenAndCampaign || limitDeviceTokenToCampaignId);
}

bool TiltifyCookieDonationManager::IsDuplicateDonation(const TiltifyDonation& donation) const {
    const std::string key = donation.DedupeKey();
    return !key.empty() && (rememberedDonationIds.count(key) > 0 || pendingDonationTriggerIds.count(key) > 0);
}

void TiltifyCookieDonationManager::RememberProcessedDonation(const TiltifyDonation& donation) {
    const std::string key = donation.DedupeKey();
    if (key.empty() || !rememberedDonationIds.insert(key).second) return;
    rememberedDonationOrder.push_back(key);
    while (static_cast<int>(rememberedDonationOrder.size()) > maxRememberedDonationIds) {
        rememberedDonationIds.erase(rememberedDonationOrder.front());
        rememberedDonationOrder.pop_front();
    }
}

bool TiltifyCookieDonationManager::ShouldTriggerForDonationAmount(const TiltifyDonation& donation,
                                                                  std::string& reason) const {
    const double minimum = std::max(0.0f, minimumDonationAmountUsd);
    if (minimum <= 0) return true;
    const std::string amount = text::Trim(donation.amount);
    double parsed = 0;
    const auto styles = engine::NumberStyles::Currency();
    if (engine::TryParseNumber(amount, engine::Culture::Invariant(), styles, parsed) ||
        engine::TryParseNumber(amount, engine::Culture::Current(), styles, parsed)) {
        if (parsed >= minimum) return true;
        reason = "Ignored Tiltify donation '" + engine::LogSafe(donation.donationId) + "': amount '" +
                 engine::LogSafe(FormatDonationAmount(donation)) + "' is below minimum " + FormatMinimumDonationAmount() +
                 ".";
        return false;
    }
    reason = "Ignored Tiltify donation '" + engine::LogSafe(donation.donationId) + "': amount '" +
             engine::LogSafe(donation.amount) + "' could not be parsed. Minimum is " + FormatMinimumDonationAmount() +
             ".";
    return false;
}

std::string TiltifyCookieDonationManager::FormatDonationAmount(const TiltifyDonation& donation) {
    if (text::IsBlank(donation.amount)) return {};
    if (text::IsBlank(donation.currency)) return text::Trim(donation.amount);
    return text::Trim(donation.amount) + " " + text::Trim(donation.currency);
}

std::string TiltifyCookieDonationManager::FormatMinimumDonationAmount() const {
    return text::FormatNumber(minimumDonationAmountUsd, "0.##") + " USD";
}

// --- Simulation ---

void TiltifyCookieDonationManager::SimulateDonationEvent() {
    nlohmann::ordered_json event;
    event["version"] = 1;
    event["source"] = "tiltify";
    event["eventType"] = "donation.updated";
    event["campaignId"] = GetPrimaryCampaignId();
    event["eventId"] = "simulated:" + engine::NewUuidHex();
    event["donation"] = {{"id", "simulated-" + engine::NewUuidHex()},
                         {"amount", 18.56},
                         {"currency", "USD"},
                         {"displayName", "Anonymous"}};
    event["receivedAt"] = DonationRelayText::UtcNowIso();
    HandleRelayMessage(event.dump());
}

}  // namespace virel::triggers
