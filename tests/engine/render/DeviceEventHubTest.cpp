// The device event hub: late registrants catch up, every listener hears every event in
// registration order whatever the others answer, and nothing reaches a registrant without a
// device.

#include "engine/render/DeviceEventHub.h"
#include "tests/platform/d3d9/NullDeviceTest.h"

#include <memory>
#include <string>
#include <vector>

namespace tmtest {
namespace {

// Writes "<name> <event>" for every event it hears and answers as told.
class Recorder : public DeviceResource {
public:
    Recorder(const std::string& name, std::vector<std::string>* log) : m_name(name), m_log(log) { }

    HRESULT DeviceCreated(IDirect3DDevice9*) override { return Note("created", created); }
    HRESULT DeviceDestroyed() override { return Note("destroyed", destroyed); }
    HRESULT DeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC* backBuffer) override
    {
        resetWidth = backBuffer ? backBuffer->Width : 0;
        return Note("reset", reset);
    }
    HRESULT DeviceLost() override { return Note("lost", lost); }

    HRESULT created = S_OK;
    HRESULT destroyed = S_OK;
    HRESULT reset = S_OK;
    HRESULT lost = S_OK;
    UINT resetWidth = 0;

private:
    HRESULT Note(const char* event, HRESULT result)
    {
        m_log->push_back(m_name + " " + event);
        return result;
    }

    std::string m_name;
    std::vector<std::string>* m_log;
};

class DeviceEventHubTest : public NullDeviceTest {
protected:
    Recorder* Add(const std::string& name)
    {
        m_recorders.push_back(std::make_unique<Recorder>(name, &m_log));
        m_hub.Register(m_recorders.back().get());
        return m_recorders.back().get();
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> log;
        log.swap(m_log);
        return log;
    }
    using Log = std::vector<std::string>;

    std::vector<std::string> m_log;
    // Declared before the hub: the recorders outlive it, as registered objects must.
    std::vector<std::unique_ptr<Recorder>> m_recorders;
    DeviceEventHub m_hub;
};

TEST_F(DeviceEventHubTest, EventsReachEveryListenerInRegistrationOrderOnlyWhileADeviceExists)
{
    Add("a");
    Add("b");
    EXPECT_EQ(Take(), Log {}); // nothing without a device
    EXPECT_EQ(m_hub.DeviceCreated(m_device), S_OK);
    EXPECT_EQ(m_hub.Device(), m_device);
    EXPECT_EQ(m_hub.BackBufferDesc().Width, 64u); // render target 0, taken at creation
    EXPECT_EQ(m_hub.BackBufferDesc().Format, D3DFMT_X8R8G8B8);
    D3DSURFACE_DESC desc = m_hub.BackBufferDesc();
    m_hub.DeviceReset(m_device, &desc);
    m_hub.DeviceLost();
    desc.Width = 128;
    m_hub.DeviceReset(m_device, &desc);
    EXPECT_EQ(m_hub.BackBufferDesc().Width, 128u);
    m_hub.DeviceLost();
    m_hub.DeviceDestroyed();
    EXPECT_EQ(m_hub.Device(), nullptr);
    EXPECT_EQ(Take(),
        (Log {"a created", "b created", "a reset", "b reset", "a lost", "b lost", "a reset", "b reset",
            "a lost", "b lost", "a destroyed", "b destroyed"}));

    // After destruction a new registrant hears nothing.
    Add("c");
    EXPECT_EQ(Take(), Log {});
}

TEST_F(DeviceEventHubTest, ALateRegistrantCatchesUpBeforeRegisterReturns)
{
    Add("a");
    m_hub.DeviceCreated(m_device);
    Take();
    Recorder* late = Add("late");
    late->created = E_FAIL; // results of the catch-up are not used
    EXPECT_EQ(Take(), (Log {"late created", "late reset"}));
    EXPECT_EQ(late->resetWidth, 64u);
    m_hub.DeviceLost();
    EXPECT_EQ(Take(), (Log {"a lost", "late lost"}));
    m_hub.DeviceDestroyed();
}

TEST_F(DeviceEventHubTest, AFailureDoesNotStopTheOthersAndTheLastFailureIsReturned)
{
    Recorder* first = Add("1");
    Recorder* second = Add("2");
    Recorder* third = Add("3");
    m_hub.DeviceCreated(m_device);
    Take();
    second->reset = E_OUTOFMEMORY;
    EXPECT_EQ(m_hub.DeviceReset(m_device, &m_hub.BackBufferDesc()), E_OUTOFMEMORY);
    EXPECT_EQ(Take(), (Log {"1 reset", "2 reset", "3 reset"}));

    first->lost = E_FAIL;
    third->lost = E_OUTOFMEMORY;
    EXPECT_EQ(m_hub.DeviceLost(), E_OUTOFMEMORY);
    third->lost = S_FALSE; // success codes are not failures
    EXPECT_EQ(m_hub.DeviceLost(), E_FAIL);
    first->destroyed = E_FAIL;
    EXPECT_EQ(m_hub.DeviceDestroyed(), E_FAIL);
    EXPECT_EQ(Take().size(), 9u);
}

// Registers another recorder while it hears DeviceCreated, as a lazily made singleton does.
class Registering : public Recorder {
public:
    Registering(DeviceEventHub* hub, Recorder* other, std::vector<std::string>* log)
        : Recorder("registering", log), m_hub(hub), m_other(other)
    {
    }
    HRESULT DeviceCreated(IDirect3DDevice9* device) override
    {
        Recorder::DeviceCreated(device);
        m_hub->Register(m_other);
        return S_OK;
    }

private:
    DeviceEventHub* m_hub;
    Recorder* m_other;
};

TEST_F(DeviceEventHubTest, AListenerRegisteredDuringAnEventHearsItOnce)
{
    m_recorders.push_back(std::make_unique<Recorder>("inner", &m_log));
    Recorder* inner = m_recorders.back().get();
    m_recorders.push_back(std::make_unique<Registering>(&m_hub, inner, &m_log));
    m_hub.Register(m_recorders.back().get());
    m_hub.DeviceCreated(m_device);
    EXPECT_EQ(Take(), (Log {"registering created", "inner created", "inner reset"}));
    m_hub.DeviceDestroyed();
    EXPECT_EQ(Take(), (Log {"registering destroyed", "inner destroyed"}));
}

// Unregisters another recorder (the one after it) while it hears DeviceLost, as an object whose
// owner goes during an event does.
class Unregistering : public Recorder {
public:
    Unregistering(DeviceEventHub* hub, Recorder* other, std::vector<std::string>* log)
        : Recorder("unregistering", log), m_hub(hub), m_other(other)
    {
    }
    HRESULT DeviceLost() override
    {
        Recorder::DeviceLost();
        m_hub->Unregister(m_other);
        return S_OK;
    }

private:
    DeviceEventHub* m_hub;
    Recorder* m_other;
};

TEST_F(DeviceEventHubTest, AnUnregisteredListenerHearsNothingMoreEvenWhenTakenOffDuringAnEvent)
{
    Add("first");
    m_recorders.push_back(std::make_unique<Recorder>("gone", &m_log));
    Recorder* gone = m_recorders.back().get();
    m_recorders.push_back(std::make_unique<Unregistering>(&m_hub, gone, &m_log));
    m_hub.Register(m_recorders.back().get());
    m_hub.Register(gone);
    Recorder* last = Add("last");
    m_hub.DeviceCreated(m_device);
    m_hub.DeviceReset(m_device, nullptr);
    Take();
    m_hub.DeviceLost();
    EXPECT_EQ(Take(), (Log {"first lost", "unregistering lost", "last lost"}));
    m_hub.Unregister(last);
    m_hub.Unregister(last); // twice is harmless
    Add("new"); // catches up, and joins the end of the lists
    m_hub.DeviceDestroyed();
    EXPECT_EQ(Take(),
        (Log {"new created", "new reset", "first destroyed", "unregistering destroyed", "new destroyed"}));
}

} // namespace
} // namespace tmtest
