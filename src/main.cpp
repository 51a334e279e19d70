/*
 * Starts the program by handing the command line to the application and returning its exit status.
 */
#include "app/Application.h"

int main(int argc, char** argv)
{
    return tv::app::RunApplication(argc, argv);
}
