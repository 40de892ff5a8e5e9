// The scale tests run their hubs on PostgreSQL: one private cluster for the whole program.
#include "tests/support/hub_server.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing_support::HubServer::useDatabase(testing_support::HubServer::Database::PostgreSQL);
    return RUN_ALL_TESTS();
}
