#pragma once

// Powering off the computer after the program ends; tests install their own.
class PowerControl
{
public:
    virtual ~PowerControl() = default;
    // Asks the system to power off; false when the request could not be made.
    virtual bool powerOff() = 0;

    static PowerControl &current();
    static void setCurrent(PowerControl *control); // nullptr: the system's own again
};
