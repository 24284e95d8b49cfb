// The customer list on real windows: Qt or a terminal, as the command line and the session choose.
#include "customers.h"
#include "framework/program/launch.h"

int main(int argc, char** argv) {
    fw::LaunchProgram(argc, argv, {"A customer list.", "1.0", {"org.example.Customers", "customers", {}}},
                      CustomersProgram());
}
