#include "client-net/brand/brand.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform::ecs;

struct SentPayload {
    Entity entity;
    std::string channel;
    std::vector<std::uint8_t> data;
};

// What the session core would do, reduced to a record of the sends.
struct Log {
    std::vector<std::string> order;
    std::vector<SentPayload> payloads;
};

struct InLoginState {};
struct ConfigPayloadEvent {
    SentPayload payload;
};

void record_payload(On<ConfigPayloadEvent> e, ResMut<Log> log) {
    log->payloads.push_back(e->payload);
    log->order.push_back("brand");
}
void send_client_information(ResMut<Log> log) {
    log->order.push_back("information");
}

struct TestCore {
    using InLoginState = ::InLoginState;
    static ConfigPayloadEvent config_payload(Entity e, std::string_view channel,
                                             std::vector<std::uint8_t> data) {
        return {SentPayload{e, std::string(channel), std::move(data)}};
    }
    static constexpr auto send_client_information = sys<&::send_client_information>;
};

TEST(BrandTest, OnePayloadPerLoginBeforeTheClientInformation) {
    App app;
    app.init_resource<Log>();
    app.add_observer(sys<&record_payload>);
    app.add_systems(Update, sys<&send_client_information>);
    app.add_plugins(client_net::brand::QuenkBrandPlugin<TestCore>{});

    const Entity a = app.world().spawn(InLoginState{});
    const Entity b = app.world().spawn(InLoginState{});
    app.update();
    EXPECT_TRUE(app.world().resource<Log>()->payloads.empty());

    // Both leave the login state in one pass: each gets its own brand.
    app.world().remove<InLoginState>(a);
    app.world().remove<InLoginState>(b);
    app.world().resource_mut<Log>()->order.clear();
    app.update();
    const Log& log = *app.world().resource<Log>();
    ASSERT_EQ(log.payloads.size(), 2u);
    EXPECT_EQ(log.payloads[0].entity, a);
    EXPECT_EQ(log.payloads[1].entity, b);
    EXPECT_EQ(log.payloads[0].channel, "minecraft:brand");
    EXPECT_EQ(log.payloads[0].data, (std::vector<std::uint8_t>{5, 'q', 'u', 'e', 'n', 'k'}));
    EXPECT_EQ(log.order, (std::vector<std::string>{"brand", "brand", "information"}));

    // Later passes (a return to configuration does not pass through login) send none.
    app.update();
    app.update();
    EXPECT_EQ(app.world().resource<Log>()->payloads.size(), 2u);
}

}  // namespace
