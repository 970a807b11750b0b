<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
  <context>
    <name>ACInputBox</name>
    <message>
      <source>Save</source>
      <translation>Save</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>Input can not be empty!</source>
      <translation>Input can not be empty!</translation>
    </message>
    <message>
      <source>The name already exists!</source>
      <translation>The name already exists!</translation>
    </message>
  </context>
  <context>
    <name>ARVELOConnect</name>
    <message>
      <source>Exit ARVELO</source>
      <translation>Exit ARVELO</translation>
    </message>
    <message>
      <source>Home</source>
      <translation>Home</translation>
    </message>
    <message>
      <source>Config</source>
      <translation>Profiles</translation>
    </message>
    <message>
      <source>Light</source>
      <translation>Lighting Sync</translation>
    </message>
    <message>
      <source>Home tip</source>
      <translation>View and configure connected devices</translation>
    </message>
    <message>
      <source>Config tip</source>
      <translation>Apply unified settings across devices</translation>
    </message>
    <message>
      <source>Light tip</source>
      <translation>Apply unified lighting across multiple devices</translation>
    </message>
    <message>
      <source>Please insert the device</source>
      <translation>Please connect a device</translation>
    </message>
    <message>
      <source>At least one device is required to enable Light Sync</source>
      <translation>At least one device must be connected to enable Lighting Sync.</translation>
    </message>
    <message>
      <source>Upgrade</source>
      <translation>Upgrade</translation>
    </message>
    <message>
      <source>The device is upgrading and cannot exit ARVELO until the process is complete.</source>
      <translation>The device is upgrading and cannot exit ARVELO until the process is complete.</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Driver Installation</source>
      <translation>Driver Installation</translation>
    </message>
    <message>
      <source>A driver installation is in progress and cannot exit ARVELO until the process is complete.</source>
      <translation>A driver installation is in progress and cannot exit ARVELO until the process is complete.</translation>
    </message>
    <message>
      <source>Tip</source>
      <translation>Tip</translation>
    </message>
    <message>
      <source>ARVELO has been minimized to the tray.</source>
      <translation>ARVELO has been minimized to the tray.</translation>
    </message>
  </context>
  <context>
    <name>ConnectDialog</name>
    <message>
      <source>Connecting to device</source>
      <translation>Connecting to device...</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Cancel</translation>
    </message>
  </context>
  <context>
    <name>CustomEditDelegate</name>
    <message>
      <source>只允许输入字母、数字、中文、空格、-、_</source>
      <translation>Only letters, digits, Chinese characters, spaces, - and _ are allowed</translation>
    </message>
  </context>
  <context>
    <name>DPIButton</name>
    <message>
      <source>Current DPI</source>
      <translation>Current DPI</translation>
    </message>
  </context>
  <context>
    <name>DevListView</name>
    <message>
      <source>No device currently connected</source>
      <translation>No device connected</translation>
    </message>
    <message>
      <source>None of the devices support driver connection via Bluetooth mode. Some wireless devices support connection through 2.4G mode or sound card mode. For detailed information, please consult customer service.</source>
      <translation>Driver connection is not supported in Bluetooth mode. Some wireless devices support driver connection in 2.4 GHz or USB audio streaming mode. Please contact customer support for details.</translation>
    </message>
    <message>
      <source>Settings</source>
      <translation>Settings</translation>
    </message>
    <message>
      <source>Firmware upgrade</source>
      <translation>Firmware Update</translation>
    </message>
  </context>
  <context>
    <name>DeviceItemView</name>
    <message>
      <source>Resource waiting to download</source>
      <translation>Queued for download</translation>
    </message>
    <message>
      <source>Requesting download link</source>
      <translation>Requesting download link</translation>
    </message>
    <message>
      <source>Resource downloading</source>
      <translation>Downloading...</translation>
    </message>
    <message>
      <source>Resource unzipping</source>
      <translation>Resource unzipping</translation>
    </message>
    <message>
      <source>Resource installing</source>
      <translation>Installing...</translation>
    </message>
    <message>
      <source>New driver found</source>
      <translation>New driver available</translation>
    </message>
    <message>
      <source>Resource download failed</source>
      <translation>Download failed</translation>
    </message>
    <message>
      <source>Authorize to install the driver</source>
      <translation>Allow driver installation</translation>
    </message>
    <message>
      <source>Driver Install Failed</source>
      <translation>Driver installation failed</translation>
    </message>
    <message>
      <source>Driver Installing</source>
      <translation>Installing driver...</translation>
    </message>
    <message>
      <source>Device Connecting</source>
      <translation>Connecting to device</translation>
    </message>
    <message>
      <source>Click to upgrade the Strelvo firmware</source>
      <translation>Click to upgrade the Strelvo firmware</translation>
    </message>
    <message>
      <source>Connection timed out</source>
      <translation>Connection timed out</translation>
    </message>
    <message>
      <source>The device firmware version is too old</source>
      <translation>Device firmware is outdated</translation>
    </message>
    <message>
      <source>The application version is too old</source>
      <translation>Software application is outdated</translation>
    </message>
    <message>
      <source>The dongle firmware version is too old</source>
      <translation>Receiver firmware is outdated</translation>
    </message>
    <message>
      <source>Dongle not connect to mouse</source>
      <translation>Mouse not connected</translation>
    </message>
    <message>
      <source>Dongle not connect to headSet</source>
      <translation>Headset not connected</translation>
    </message>
    <message>
      <source>Dongle not connect to speaker</source>
      <translation>Speaker not connected</translation>
    </message>
    <message>
      <source>Dongle not connect</source>
      <translation>Headphones not connected</translation>
    </message>
    <message>
      <source>Device sleep</source>
      <translation>Device in sleep mode</translation>
    </message>
    <message>
      <source>Unknown error</source>
      <translation>Unknown Error</translation>
    </message>
    <message>
      <source>Device not connected</source>
      <translation>Device not connected</translation>
    </message>
    <message>
      <source>Connection failed</source>
      <translation>Connection failed</translation>
    </message>
    <message>
      <source>Please ensure that the device is powered on and correctly connected to the computer.</source>
      <translation>Ensure the device is powered on and properly connected to your PC.</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>Confirm</translation>
    </message>
    <message>
      <source>Please make sure the device is powered on, switched to 2.4G or wired mode, and properly connected to the computer. You can also try updating the device's firmware for the best experience.</source>
      <translation>Ensure the headset is powered on, set to 2.4 GHz or wired mode, and properly connected to your PC. You can also update the device firmware for optimal performance.</translation>
    </message>
    <message>
      <source>Update firmware</source>
      <translation>Firmware Update</translation>
    </message>
    <message>
      <source>Got it</source>
      <translation>Got it</translation>
    </message>
    <message>
      <source>The application version may be too old to be compatible with the latest device firmware, please try updating the application.</source>
      <translation>The software application may be outdated and incompatible with the latest product firmware. Please update the application.</translation>
    </message>
    <message>
      <source>Check for updates</source>
      <translation>Check for Updates</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>Please make sure the device is powered on, switched to 2.4G or wired mode, and properly connected to the computer.</source>
      <translation>Please restart the headset if it is in sleep mode. Ensure it is set to 2.4 GHz or wired mode, or try re-plugging the receiver. Note: Driver settings are not available in Bluetooth mode.</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>Warning</translation>
    </message>
    <message>
      <source>Can not connect to device!</source>
      <translation>Cannot connect to device</translation>
    </message>
    <message>
      <source>Repair</source>
      <translation>Fix</translation>
    </message>
    <message>
      <source>Diagnostic issue</source>
      <translation>Issue Analysis</translation>
    </message>
  </context>
  <context>
    <name>DeviceMgr</name>
    <message>
      <source>Constant</source>
      <translation>Constant</translation>
    </message>
    <message>
      <source>Breathe</source>
      <translation>Breathe</translation>
    </message>
    <message>
      <source>Repeat Color</source>
      <translation>Repeat Color</translation>
    </message>
    <message>
      <source>Blink Slow</source>
      <translation>Blink Slow</translation>
    </message>
    <message>
      <source>Blink Fast</source>
      <translation>Blink Fast</translation>
    </message>
    <message>
      <source>Heart Beat</source>
      <translation>Heart Beat</translation>
    </message>
    <message>
      <source>Rainbow</source>
      <translation>Rainbow</translation>
    </message>
    <message>
      <source>Racing Horse</source>
      <translation>Racing Horse</translation>
    </message>
    <message>
      <source>Gradient</source>
      <translation>Gradient</translation>
    </message>
    <message>
      <source>Halo</source>
      <translation>Halo</translation>
    </message>
    <message>
      <source>Flowing Light</source>
      <translation>Flowing Light</translation>
    </message>
    <message>
      <source>Rolling Clouds</source>
      <translation>Rolling Clouds</translation>
    </message>
    <message>
      <source>Lava</source>
      <translation>Lava</translation>
    </message>
    <message>
      <source>Starry Sky</source>
      <translation>Starry Sky</translation>
    </message>
    <message>
      <source>Radio Waves</source>
      <translation>Radio Waves</translation>
    </message>
    <message>
      <source>Light Trails</source>
      <translation>Light Trails</translation>
    </message>
    <message>
      <source>Star Ring</source>
      <translation>Star Ring</translation>
    </message>
    <message>
      <source>Ocean Waves</source>
      <translation>Ocean Waves</translation>
    </message>
    <message>
      <source>Rhythmic</source>
      <translation>Rhythmic</translation>
    </message>
    <message>
      <source>Illusion Halo</source>
      <translation>Illusion Halo</translation>
    </message>
    <message>
      <source>Sunset Glow</source>
      <translation>Sunset Glow</translation>
    </message>
    <message>
      <source>Shooting Star</source>
      <translation>Shooting Star</translation>
    </message>
    <message>
      <source>Campfire</source>
      <translation>Campfire</translation>
    </message>
    <message>
      <source>Color Blocks</source>
      <translation>Color Blocks</translation>
    </message>
    <message>
      <source>Neon</source>
      <translation>Neon</translation>
    </message>
    <message>
      <source>Hacker</source>
      <translation>Hacker</translation>
    </message>
    <message>
      <source>HeadSet</source>
      <translation>HeadSet</translation>
    </message>
    <message>
      <source>Speaker</source>
      <translation>Speaker</translation>
    </message>
    <message>
      <source>Mouse</source>
      <translation>Mouse</translation>
    </message>
    <message>
      <source>Keyboard</source>
      <translation>Keyboard</translation>
    </message>
    <message>
      <source>Test</source>
      <translation>Test</translation>
    </message>
    <message>
      <source>Unknown</source>
      <translation>Unknown</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>Warning</translation>
    </message>
    <message>
      <source>The resource files are incomplete, please redownload the resource for %1.</source>
      <translation>The resource files are incomplete, please redownload the resource for %1.</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>The resource files are modified, please redownload the resource for %1.</source>
      <translation>The resource files are modified, please redownload the resource for %1.</translation>
    </message>
    <message>
      <source>Notice</source>
      <translation>Notice</translation>
    </message>
    <message>
      <source>Latest drivers successfully installed! To ensure all features function properly, please replug your device, or restart your computer.</source>
      <translation>Latest drivers successfully installed! To ensure all features function properly, please replug your device, or restart your computer.</translation>
    </message>
    <message>
      <source>Got it</source>
      <translation>Got it</translation>
    </message>
  </context>
  <context>
    <name>DiagnosisDlg</name>
    <message>
      <source>Feed back</source>
      <translation>Send Feedback</translation>
    </message>
    <message>
      <source>Please select a device</source>
      <translation>Please select a device</translation>
    </message>
    <message>
      <source>Others</source>
      <translation>Other</translation>
    </message>
    <message>
      <source>Please select a issue</source>
      <translation>Issue Type</translation>
    </message>
    <message>
      <source>Connection Error</source>
      <translation>Connection Issue</translation>
    </message>
    <message>
      <source>Abnormal sound effect</source>
      <translation>Audio Quality</translation>
    </message>
    <message>
      <source>Firmware update failed</source>
      <translation>Firmware Update Failed</translation>
    </message>
    <message>
      <source>ARVELO software issues</source>
      <translation>Software Bug</translation>
    </message>
    <message>
      <source>Equipment Failure</source>
      <translation>Hardware Issue</translation>
    </message>
    <message>
      <source>Please describe the problems you encountered.</source>
      <translation>Describe your issue here...</translation>
    </message>
    <message>
      <source>Contact information.</source>
      <translation>Contact Information</translation>
    </message>
    <message>
      <source>Screen
Shot</source>
      <translation>Upload
Image</translation>
    </message>
    <message>
      <source>Include log files</source>
      <translation>Upload Logs</translation>
    </message>
    <message>
      <source>Diagnostic issue</source>
      <translation>Issue Analysis</translation>
    </message>
    <message>
      <source>Preparing for diagnosis</source>
      <translation>Ready to Analyze</translation>
    </message>
    <message>
      <source>Submit</source>
      <translation>Submit</translation>
    </message>
    <message>
      <source>Collecting logs, please be patient. Do not close the popup during the process. If permission is required, please click Allow.</source>
      <translation>Collecting logs... Please do not close this window. If prompted, please grant the required permissions.</translation>
    </message>
    <message>
      <source>Start</source>
      <translation>Start</translation>
    </message>
    <message>
      <source>Select an image</source>
      <translation>Select an image</translation>
    </message>
    <message>
      <source>Please select a file smaller than 3MB.</source>
      <translation>Select an image under 3 MB.</translation>
    </message>
    <message>
      <source>Please select a question category</source>
      <translation>Select an issue type</translation>
    </message>
    <message>
      <source>Please briefly describe the problem you encountered</source>
      <translation>Describe your issue here...</translation>
    </message>
    <message>
      <source>Please provide your contact information</source>
      <translation>Enter your email address</translation>
    </message>
    <message>
      <source>Diagnosing...</source>
      <translation>Analyzing...</translation>
    </message>
    <message>
      <source>Diagnosing, please wait patiently</source>
      <translation>Analyzing in progress. Please wait.</translation>
    </message>
    <message>
      <source>Error</source>
      <translation>Error</translation>
    </message>
    <message>
      <source>Uploading</source>
      <translation>Uploading...</translation>
    </message>
    <message>
      <source>Uploading, please wait patiently</source>
      <translation>Uploading, please wait...</translation>
    </message>
    <message>
      <source>Unable to diagnose the problem</source>
      <translation>Unable to analyze the issue</translation>
    </message>
    <message>
      <source>Close</source>
      <translation>Close</translation>
    </message>
    <message>
      <source>Network Error, please try later</source>
      <translation>Network error. Please try again later.</translation>
    </message>
    <message>
      <source>Success</source>
      <translation>Completed Successfully</translation>
    </message>
    <message>
      <source>Thank you for your feedback</source>
      <translation>Thank you for your feedback</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>Confirm</translation>
    </message>
    <message>
      <source>The work is not finished yet</source>
      <translation>Analysis still in progress</translation>
    </message>
    <message>
      <source>Are you sure you want to stop?</source>
      <translation>Are you sure you want to stop?</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Cancel</translation>
    </message>
  </context>
  <context>
    <name>DirectionSelectView</name>
    <message>
      <source>Direction</source>
      <translation>Direction</translation>
    </message>
    <message>
      <source>Left</source>
      <translation>Left</translation>
    </message>
    <message>
      <source>Right</source>
      <translation>Right</translation>
    </message>
    <message>
      <source>Top</source>
      <translation>Top</translation>
    </message>
    <message>
      <source>Bottom</source>
      <translation>Bottom</translation>
    </message>
  </context>
  <context>
    <name>DownloadHelper</name>
    <message>
      <source>A download task is already in progress</source>
      <translation>A download task is already in progress</translation>
    </message>
    <message>
      <source>Url not valid</source>
      <translation>Url not valid</translation>
    </message>
    <message>
      <source>Network Error</source>
      <translation>Network Error</translation>
    </message>
    <message>
      <source>Dir not valid</source>
      <translation>Dir not valid</translation>
    </message>
    <message>
      <source>Can not open file</source>
      <translation>Can not open file</translation>
    </message>
  </context>
  <context>
    <name>DownloadView</name>
    <message>
      <source>ARVELO Updater</source>
      <translation>ARVELO Updater</translation>
    </message>
    <message>
      <source>Preparing to update</source>
      <translation>Preparing to update</translation>
    </message>
    <message>
      <source>Unable to update? Download:</source>
      <translation>Unable to update? Download:</translation>
    </message>
    <message>
      <source>installation package</source>
      <translation>installation package</translation>
    </message>
  </context>
  <context>
    <name>FeedBackDlg</name>
    <message>
      <source>Feed back</source>
      <translation>Send Feedback</translation>
    </message>
    <message>
      <source>Please describe your suggestions or the problems you encountered.</source>
      <translation>Describe your feedback or the issue you've encountered.</translation>
    </message>
    <message>
      <source>Contact information, optional.</source>
      <translation>Contact Information (Optional)</translation>
    </message>
    <message>
      <source>Include log files</source>
      <translation>Upload Logs</translation>
    </message>
    <message>
      <source>Screen Shot</source>
      <translation>Screenshot</translation>
    </message>
    <message>
      <source>Uploading screenshots will help
us analyze the problem, optional.</source>
      <translation>Uploading images helps us better analyze the issue (optional)</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>Confirm</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>Select an image</source>
      <translation>Select an image</translation>
    </message>
    <message>
      <source>Please input something</source>
      <translation>Please enter your feedback</translation>
    </message>
    <message>
      <source>Uploading</source>
      <translation>Uploading...</translation>
    </message>
    <message>
      <source>Network Error, please try later</source>
      <translation>Network error. Please try again later.</translation>
    </message>
    <message>
      <source>Success</source>
      <translation>Completed Successfully</translation>
    </message>
    <message>
      <source>Thank you for your feedback</source>
      <translation>Thank you for your feedback</translation>
    </message>
  </context>
  <context>
    <name>ItemContainerView</name>
    <message>
      <source>No Device!</source>
      <translation>No Device!</translation>
    </message>
  </context>
  <context>
    <name>LatestVersionBox</name>
    <message>
      <source>You have installed the latest version</source>
      <translation>You have installed the latest version</translation>
    </message>
    <message>
      <source>Is already the latest version</source>
      <translation>Is already the latest version</translation>
    </message>
    <message>
      <source>Got it</source>
      <translation>Got it</translation>
    </message>
  </context>
  <context>
    <name>ManualView</name>
    <message>
      <source>Operating Instructions</source>
      <translation>Operating Instructions</translation>
    </message>
  </context>
  <context>
    <name>PairItem</name>
    <message>
      <source>Yes</source>
      <translation>Yes</translation>
    </message>
    <message>
      <source>No</source>
      <translation>No</translation>
    </message>
    <message>
      <source>Start Pairing</source>
      <translation>Start Pairing</translation>
    </message>
    <message>
      <source>Pairing</source>
      <translation>Pairing</translation>
    </message>
    <message>
      <source>The pairing process is about to start. Please make sure that the mouse is in pairing mode.</source>
      <translation>The pairing process is about to start. Please make sure that the mouse is in pairing mode.</translation>
    </message>
    <message>
      <source>Before starting the pairing, please plug the receiver into the computer and ensure the headphones are connected to the computer in wired mode. After successful binding, the headphones will connect in 2.4G mode.</source>
      <translation>Before starting the pairing, please plug the receiver into the computer and ensure the headphones are connected to the computer in wired mode. After successful binding, the headphones will connect in 2.4G mode.</translation>
    </message>
    <message>
      <source>Got it</source>
      <translation>Got it</translation>
    </message>
    <message>
      <source>Start pairing...</source>
      <translation>Start pairing...</translation>
    </message>
    <message>
      <source>Pairing success!</source>
      <translation>Pairing success!</translation>
    </message>
    <message>
      <source>Pairing failed, please make sure both the device and the dongle are properly connected.</source>
      <translation>Pairing failed, please make sure both the device and the dongle are properly connected.</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
  </context>
  <context>
    <name>PairTableModel</name>
    <message>
      <source>Device Name</source>
      <translation>Device Name</translation>
    </message>
    <message>
      <source>Device Connected</source>
      <translation>Device Connected</translation>
    </message>
    <message>
      <source>Dongle Connected</source>
      <translation>Dongle Connected</translation>
    </message>
  </context>
  <context>
    <name>ResourceDownloadMgr</name>
    <message>
      <source>Download Error</source>
      <translation>Download Error</translation>
    </message>
    <message>
      <source>An error occurred while downloading resource for device %1: %2</source>
      <translation>An error occurred while downloading resource for device %1: %2</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
  </context>
  <context>
    <name>SelectedDevView</name>
    <message>
      <source>Hint</source>
      <translation>Hint</translation>
    </message>
    <message>
      <source>The headphone battery is below 10%, lighting function is temporarily unavailable.</source>
      <translation>The headphone battery is below 10%, lighting function is temporarily unavailable.</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
  </context>
  <context>
    <name>SettingView</name>
    <message>
      <source>Setting</source>
      <translation>Settings</translation>
    </message>
    <message>
      <source>General Setting</source>
      <translation>General Setting</translation>
    </message>
    <message>
      <source>Current Version</source>
      <translation>Current Version</translation>
    </message>
    <message>
      <source>Version</source>
      <translation>Check for Updates</translation>
    </message>
    <message>
      <source>Check Update</source>
      <translation>Software Update</translation>
    </message>
    <message>
      <source>Problem Feedback</source>
      <translation>Help &amp; Feedback</translation>
    </message>
    <message>
      <source>Feedback</source>
      <translation>Send Feedback</translation>
    </message>
    <message>
      <source>User Agreement</source>
      <translation>Terms of Service</translation>
    </message>
    <message>
      <source>License Agreement</source>
      <translation>License Agreement</translation>
    </message>
    <message>
      <source>Language</source>
      <translation>Language</translation>
    </message>
    <message>
      <source>Auto Run</source>
      <translation>Launch on Startup</translation>
    </message>
    <message>
      <source>Log switch</source>
      <translation>Log  switch</translation>
    </message>
    <message>
      <source>Close Update Tip</source>
      <translation>Disable update notification</translation>
    </message>
    <message>
      <source>Copyright © ARVELO Technology Co., Ltd. All rights reserved.</source>
      <translation>Copyright © ARVELO Technology Co., Ltd. All rights reserved.</translation>
    </message>
    <message>
      <source>A new version has been found, do you want to update now?</source>
      <translation>New version available. Update now?</translation>
    </message>
    <message>
      <source>New Version Found</source>
      <translation>New version available</translation>
    </message>
    <message>
      <source>Update Now</source>
      <translation>Update Now</translation>
    </message>
    <message>
      <source>Later</source>
      <translation>Later</translation>
    </message>
  </context>
  <context>
    <name>ShopButton</name>
    <message>
      <source>GO</source>
      <translation>GO</translation>
    </message>
    <message>
      <source>Mall</source>
      <translation>Store</translation>
    </message>
  </context>
  <context>
    <name>SubEQItem</name>
    <message>
      <source>Configuration name</source>
      <translation>Configuration name</translation>
    </message>
  </context>
  <context>
    <name>Updater</name>
    <message>
      <source>Unknown</source>
      <translation>Unknown</translation>
    </message>
    <message>
      <source>Downloading</source>
      <translation>Downloading</translation>
    </message>
    <message>
      <source>Download error: </source>
      <translation>Download error: </translation>
    </message>
    <message>
      <source>Download Success</source>
      <translation>Download Success</translation>
    </message>
    <message>
      <source>Download Failed</source>
      <translation>Download Failed</translation>
    </message>
    <message>
      <source>ARVELO Updater</source>
      <translation>ARVELO Updater</translation>
    </message>
    <message>
      <source>A new version has been downloaded., do you want to install now?</source>
      <translation>A new version has been downloaded., do you want to install now?</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Cancel</translation>
    </message>
  </context>
  <context>
    <name>UpgradeCenter</name>
    <message>
      <source>Upgrade</source>
      <translation>Upgrade</translation>
    </message>
    <message>
      <source>Firmware Upgrades</source>
      <translation>Firmware Upgrades</translation>
    </message>
    <message>
      <source>Dongle Pairing</source>
      <translation>Dongle Pairing</translation>
    </message>
    <message>
      <source>Please wait for the update check to finish.</source>
      <translation>Please wait for the update check to finish.</translation>
    </message>
    <message>
      <source>Please wait for the other upgrades to complete.</source>
      <translation>Please wait for the other upgrades to complete.</translation>
    </message>
    <message>
      <source>Please wait for the firmware download to finish</source>
      <translation>Please wait for the firmware download to finish</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Failed to check for firmware updates:</source>
      <translation>Failed to check for firmware updates:</translation>
    </message>
    <message>
      <source>The server address is not secure.</source>
      <translation>The server address is not secure.</translation>
    </message>
    <message>
      <source>Failed to parse firmware information:</source>
      <translation>Failed to parse firmware information:</translation>
    </message>
    <message>
      <source>Check finished</source>
      <translation>Check finished</translation>
    </message>
    <message>
      <source>Download now</source>
      <translation>Download now</translation>
    </message>
    <message>
      <source>Later</source>
      <translation>Later</translation>
    </message>
    <message>
      <source>Download Error</source>
      <translation>Download Error</translation>
    </message>
    <message>
      <source>Firmware file broken for device %1</source>
      <translation>Firmware file broken for device %1</translation>
    </message>
    <message>
      <source>An error occurred while downloading firmware for device %1: %2</source>
      <translation>An error occurred while downloading firmware for device %1: %2</translation>
    </message>
  </context>
  <context>
    <name>UpgradeItem</name>
    <message>
      <source>Upgrade</source>
      <translation>Upgrade</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Dongle &amp; Strelvo Device</source>
      <translation>Dongle &amp; Strelvo Device</translation>
    </message>
    <message>
      <source>Dongle</source>
      <translation>Dongle</translation>
    </message>
    <message>
      <source>Strelvo Device</source>
      <translation>Strelvo Device</translation>
    </message>
    <message>
      <source>Unknown</source>
      <translation>Unknown</translation>
    </message>
    <message>
      <source>Check Update</source>
      <translation>Check Update</translation>
    </message>
    <message>
      <source>Download</source>
      <translation>Download</translation>
    </message>
    <message>
      <source>Start Upgrade</source>
      <translation>Start Upgrade</translation>
    </message>
    <message>
      <source>Failed</source>
      <translation>Failed</translation>
    </message>
  </context>
  <context>
    <name>UpgradeItem_JL_backup</name>
    <message>
      <source>Upgrade</source>
      <translation>Upgrade</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>Please complete the upgrade that failed last time first.</source>
      <translation>Please complete the upgrade that failed last time first.</translation>
    </message>
    <message>
      <source>Synchronous upgrade verification failed. Please connect your earbuds and try again.</source>
      <translation>Synchronous upgrade verification failed. Please connect your earbuds and try again.</translation>
    </message>
    <message>
      <source>Battery level is below 20%, upgrade cannot be performed. Please charge the device and try again.</source>
      <translation>Battery level is below 20%, upgrade cannot be performed. Please charge the device and try again.</translation>
    </message>
    <message>
      <source>The current version is already the latest, so upgrading is not recommended. Are you sure you want to force a firmware overwrite?</source>
      <translation>The current version is already the latest, so upgrading is not recommended. Are you sure you want to force a firmware overwrite?</translation>
    </message>
    <message>
      <source>Please plug the dongle into the USB port on the main panel of the computer to ensure stable communication.</source>
      <translation>Please plug the dongle into the USB port on the main panel of the computer to ensure stable communication.</translation>
    </message>
    <message>
      <source>Please update ARVELO to the latest version to ensure the safety of the firmware upgrade.</source>
      <translation>Please update ARVELO to the latest version to ensure the safety of the firmware upgrade.</translation>
    </message>
    <message>
      <source>Start Upgrade</source>
      <translation>Start Upgrade</translation>
    </message>
    <message>
      <source>Not ready yet</source>
      <translation>Not ready yet</translation>
    </message>
    <message>
      <source>Cannot load upgrade file.</source>
      <translation>Cannot load upgrade file.</translation>
    </message>
    <message>
      <source>Upgrade failed</source>
      <translation>Upgrade failed</translation>
    </message>
    <message>
      <source>Help</source>
      <translation>Help</translation>
    </message>
    <message>
      <source>Update complete,</source>
      <translation>Update complete,</translation>
    </message>
    <message>
      <source>Manually restart speaker for optimal experience.</source>
      <translation>Manually restart speaker for optimal experience.</translation>
    </message>
    <message>
      <source>Manually restart earbuds for optimal experience.</source>
      <translation>Manually restart earbuds for optimal experience.</translation>
    </message>
  </context>
  <context>
    <name>UpgradeItem_JL_disk</name>
    <message>
      <source>Upgrade</source>
      <translation>Upgrade</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>Please complete the upgrade that failed last time first.</source>
      <translation>Please complete the upgrade that failed last time first.</translation>
    </message>
    <message>
      <source>Can not load the DLL file.</source>
      <translation>Can not load the DLL file.</translation>
    </message>
    <message>
      <source>The current version is already the latest, so upgrading is not recommended. Are you sure you want to force a firmware overwrite?</source>
      <translation>The current version is already the latest, so upgrading is not recommended. Are you sure you want to force a firmware overwrite?</translation>
    </message>
    <message>
      <source>Your receiver's firmware is already up to date. Please unplug the receiver, connect your headphones to the computer, switch to sound card mode, and then continue the headphones upgrade.</source>
      <translation>Your receiver's firmware is already up to date. Please unplug the receiver, connect your headphones to the computer, switch to sound card mode, and then continue the headphones upgrade.</translation>
    </message>
    <message>
      <source>Please disconnect the device's USB connection when upgrading the dongle.</source>
      <translation>Please disconnect the device's USB connection when upgrading the dongle.</translation>
    </message>
    <message>
      <source>The current receiver is detected to be online. Please disconnect the receiver from the computer's USB, then power on the headphones and connect them to the computer.</source>
      <translation>The current receiver is detected to be online. Please disconnect the receiver from the computer's USB, then power on the headphones and connect them to the computer.</translation>
    </message>
    <message>
      <source>Please plug the dongle into the USB port on the main panel of the computer to ensure stable communication.</source>
      <translation>Please plug the dongle into the USB port on the main panel of the computer to ensure stable communication.</translation>
    </message>
    <message>
      <source>Please plug the speaker into the USB port on the main panel of the computer to ensure stable communication.</source>
      <translation>Please plug the speaker into the USB port on the main panel of the computer to ensure stable communication.</translation>
    </message>
    <message>
      <source>Please plug the headphones into the USB port on the main panel of the computer to ensure stable communication.</source>
      <translation>Please plug the headphones into the USB port on the main panel of the computer to ensure stable communication.</translation>
    </message>
    <message>
      <source>Please update ARVELO to the latest version to ensure the safety of the firmware upgrade.</source>
      <translation>Please update ARVELO to the latest version to ensure the safety of the firmware upgrade.</translation>
    </message>
    <message>
      <source>Start Upgrade</source>
      <translation>Start Upgrade</translation>
    </message>
    <message>
      <source>Not ready yet</source>
      <translation>Not ready yet</translation>
    </message>
    <message>
      <source>Cannot load upgrade file.</source>
      <translation>Cannot load upgrade file.</translation>
    </message>
    <message>
      <source>Upgrade failed</source>
      <translation>Upgrade failed</translation>
    </message>
    <message>
      <source>Help</source>
      <translation>Help</translation>
    </message>
    <message>
      <source>Please plug the receiver into the computer's motherboard USB port, or try using a different data cable and attempt the upgrade again.</source>
      <translation>Please plug the receiver into the computer's motherboard USB port, or try using a different data cable and attempt the upgrade again.</translation>
    </message>
    <message>
      <source>Upgrade successful,</source>
      <translation>Upgrade successful,</translation>
    </message>
    <message>
      <source>Please disconnect the dongle from the computer's USB, turn on the headset, and connect it to the computer to continue the upgrade.</source>
      <translation>Please disconnect the dongle from the computer's USB, turn on the headset, and connect it to the computer to continue the upgrade.</translation>
    </message>
    <message>
      <source>Please turn on the speaker.</source>
      <translation>Please turn on the speaker.</translation>
    </message>
    <message>
      <source>Please turn on the headphones.</source>
      <translation>Please turn on the headphones.</translation>
    </message>
  </context>
  <context>
    <name>UpgradeTableModel</name>
    <message>
      <source>Device Name</source>
      <translation>Device Name</translation>
    </message>
    <message>
      <source>Module</source>
      <translation>Module</translation>
    </message>
    <message>
      <source>Current Version</source>
      <translation>Current Version</translation>
    </message>
    <message>
      <source>New Version</source>
      <translation>New Version</translation>
    </message>
  </context>
  <context>
    <name>VolumeSlider</name>
    <message>
      <source>Default device</source>
      <translation>Default device</translation>
    </message>
  </context>
</TS>
