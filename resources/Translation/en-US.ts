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
    <message>
      <source>Not saved</source>
      <translation>Not saved</translation>
    </message>
    <message>
      <source>Some of your changes could not be saved: %1. Quit anyway?</source>
      <translation>Some of your changes could not be saved: %1. Quit anyway?</translation>
    </message>
    <message>
      <source>the settings you changed, as your data folder %1 is not used</source>
      <translation>the settings you changed, as your data folder %1 is not used</translation>
    </message>
    <message>
      <source>settings: %1</source>
      <translation>settings: %1</translation>
    </message>
    <message>
      <source>A firmware upgrade is being written to the device. ARVELO ends as soon as it is finished; do not unplug the device.</source>
      <translation>A firmware upgrade is being written to the device. ARVELO ends as soon as it is finished; do not unplug the device.</translation>
    </message>
    <message>
      <source>Yes</source>
      <translation>Yes</translation>
    </message>
    <message>
      <source>No</source>
      <translation>No</translation>
    </message>
  </context>
  <context>
    <name>ColorPicker</name>
    <message>
      <source>Hint</source>
      <translation>Hint</translation>
    </message>
    <message>
      <source>This session does not allow reading the screen, so no colour can be taken from it.</source>
      <translation>This session does not allow reading the screen, so no colour can be taken from it.</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
  </context>
  <context>
    <name>ColorSetQDialog</name>
    <message>
      <source>ARVELO Lighting selection</source>
      <translation>ARVELO Lighting selection</translation>
    </message>
    <message>
      <source>Color selection</source>
      <translation>Color selection</translation>
    </message>
    <message>
      <source>Custom colors</source>
      <translation>Custom colors</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>Sure</source>
      <translation>Sure</translation>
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
      <source>The driver installer cannot enter your home folder</source>
      <translation>The driver installer cannot enter your home folder</translation>
    </message>
    <message>
      <source>The driver installer cannot enter your home folder with your own rights, so nothing was installed. Check the owner and permissions of your home folder and of its mount, then click to try again.</source>
      <translation>The driver installer cannot enter your home folder with your own rights, so nothing was installed. Check the owner and permissions of your home folder and of its mount, then click to try again.</translation>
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
    <message>
      <source>Not enough disk space for the resources</source>
      <translation>Not enough disk space</translation>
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
      <source>images</source>
      <translation>images</translation>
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
    <message>
      <source>The server sent nothing for %1 s</source>
      <translation>The server sent nothing for %1 s</translation>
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
      <source>images</source>
      <translation>images</translation>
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
    <name>ExportFile</name>
    <message>
      <source>%1 already exists. Do you want to replace it?</source>
      <translation>%1 already exists. Do you want to replace it?</translation>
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
      <source>Export Failed</source>
      <translation>Export Failed</translation>
    </message>
    <message>
      <source>Unable to write file: %1</source>
      <translation>Unable to write file: %1</translation>
    </message>
    <message>
      <source>Exported to %1</source>
      <translation>Exported to %1</translation>
    </message>
  </context>
  <context>
    <name>PickedFile</name>
    <message>
      <source>no such file</source>
      <translation>no such file</translation>
    </message>
    <message>
      <source>larger than %1</source>
      <translation>larger than %1</translation>
    </message>
    <message>
      <source>a link that is not followed: only links between your own folders are</source>
      <translation>a link that is not followed: only links between your own folders are</translation>
    </message>
    <message>
      <source>a folder, not a file</source>
      <translation>a folder, not a file</translation>
    </message>
    <message>
      <source>not a regular file (a pipe, device or socket)</source>
      <translation>not a regular file (a pipe, device or socket)</translation>
    </message>
    <message>
      <source>cannot be read: %1</source>
      <translation>cannot be read: %1</translation>
    </message>
    <message>
      <source>Cannot open %1: %2</source>
      <translation>Cannot open %1: %2</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>not a regular file: a device</source>
      <translation>not a regular file: a device</translation>
    </message>
    <message>
      <source>not a regular file: a pipe</source>
      <translation>not a regular file: a pipe</translation>
    </message>
    <message>
      <source>not a regular file: a socket</source>
      <translation>not a regular file: a socket</translation>
    </message>
    <message>
      <source>%1; %2</source>
      <translation>%1; %2</translation>
    </message>
    <message>
      <source>an empty file, not a picture</source>
      <translation>an empty file, not a picture</translation>
    </message>
    <message>
      <source>not a picture that can be shown</source>
      <translation>not a picture that can be shown</translation>
    </message>
  </context>
  <context>
    <name>QAbstractFileIconProvider</name>
    <message>
      <source>Folder</source>
      <translation>Folder</translation>
    </message>
    <message>
      <source>Drive</source>
      <translation>Drive</translation>
    </message>
    <message>
      <source>File</source>
      <translation>File</translation>
    </message>
    <message>
      <source>%1 File</source>
      <translation>%1 File</translation>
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
    <name>LedSynView</name>
    <message>
      <source>Lighting Synchronization</source>
      <translation>Lighting Sync</translation>
    </message>
    <message>
      <source>Lighting Synchronization sub</source>
      <translation>Lighting Sync Settings</translation>
    </message>
    <message>
      <source>Lighting effect</source>
      <translation>Lighting Effect</translation>
    </message>
    <message>
      <source>Brightness</source>
      <translation>Brightness</translation>
    </message>
    <message>
      <source>Speed</source>
      <translation>Speed</translation>
    </message>
    <message>
      <source>Color selection</source>
      <translation>Color Selection</translation>
    </message>
    <message>
      <source>Quick colors</source>
      <translation>Presets</translation>
    </message>
    <message>
      <source>Custom colors</source>
      <translation>Custom Color</translation>
    </message>
    <message>
      <source>Not synchronized</source>
      <translation>Not Synced</translation>
    </message>
    <message>
      <source>Join synchronization</source>
      <translation>Enable Sync</translation>
    </message>
    <message>
      <source>The current synchronized lighting mode or color is incompatible with the newly added device, which may force the lights to revert to default mode. Do you want to continue adding synchronization?</source>
      <translation>The current sync mode or lighting color is not compatible with the new device and may reset lighting to default. Continue?</translation>
    </message>
    <message>
      <source>Yes</source>
      <translation>Continue</translation>
    </message>
    <message>
      <source>No</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>Synchronization can only be enabled with two or more devices.</source>
      <translation>Connect at least two devices to enable Lighting Sync</translation>
    </message>
  </context>
  <context>
    <name>LedEndpoint</name>
    <message>
      <source>lighting of %1: %2</source>
      <translation>lighting of %1: %2</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>Warning</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>The lighting settings could not be saved: %1. ARVELO keeps trying and asks before it quits.</source>
      <translation>The lighting settings could not be saved: %1. ARVELO keeps trying and asks before it quits.</translation>
    </message>
  </context>
  <context>
    <name>AudioDriver_Thx</name>
    <message>
      <source>Notice</source>
      <translation>Notice</translation>
    </message>
    <message>
      <source>The THX audio service did not accept the change, so the setting keeps its previous value.</source>
      <translation>The THX audio service did not accept the change, so the setting keeps its previous value.</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
  </context>
  <context>
    <name>ManualView</name>
    <message>
      <source>Operating Instructions</source>
      <translation>Operating Instructions</translation>
    </message>
    <message>
      <source>The manual could not be loaded. Check the network connection and open it again.</source>
      <translation>The manual could not be loaded. Check the network connection and open it again.</translation>
    </message>
    <message>
      <source>Loading the manual…</source>
      <translation>Loading the manual…</translation>
    </message>
  </context>
  <context>
    <name>PropertyEQVolumeObelyx</name>
    <message>
      <source>EQ</source>
      <translation>EQ</translation>
    </message>
    <message>
      <source>save eq to tuning mode</source>
      <translation>save eq to tuning mode</translation>
    </message>
    <message>
      <source>ARVELO Preset</source>
      <translation>ARVELO Preset</translation>
    </message>
    <message>
      <source>Custom EQ</source>
      <translation>Custom EQ</translation>
    </message>
    <message>
      <source>Custom</source>
      <translation>Custom</translation>
    </message>
    <message>
      <source>Import</source>
      <translation>Import</translation>
    </message>
    <message>
      <source>Equalizer</source>
      <translation>Equalizer</translation>
    </message>
    <message>
      <source>Equalizer tip render</source>
      <translation>Adjust frequency bands to fine-tune your audio. Boost lows for stronger footsteps and impact sounds, while enhancing highs for rich details and environmental cues. Create a personalized sound profile for greater immersion and improved in-game awareness.</translation>
    </message>
    <message>
      <source>When the equalizer is turned on, the onboard sound is disabled; when it is turned off, the onboard sound is automatically enabled.</source>
      <translation>Enabling the Equalizer will disable default audio effects. Disabling it will restore them.</translation>
    </message>
    <message>
      <source>This feature is only applicable to the game channel.</source>
      <translation>Game Channel only</translation>
    </message>
    <message>
      <source>Game</source>
      <translation>Game</translation>
    </message>
    <message>
      <source>Music</source>
      <translation>Music</translation>
    </message>
    <message>
      <source>Movie</source>
      <translation>Movie</translation>
    </message>
    <message>
      <source>Center Frequency</source>
      <translation>Frequency</translation>
    </message>
    <message>
      <source>Gain</source>
      <translation>Gain</translation>
    </message>
    <message>
      <source>Q/S</source>
      <translation>Q Factor</translation>
    </message>
    <message>
      <source>Save As</source>
      <translation>Save As</translation>
    </message>
    <message>
      <source>Restore</source>
      <translation>Reset</translation>
    </message>
    <message>
      <source>Undo</source>
      <translation>Back</translation>
    </message>
    <message>
      <source>Redo</source>
      <translation>Next</translation>
    </message>
    <message>
      <source>Reset</source>
      <translation>Reset</translation>
    </message>
    <message>
      <source>Export</source>
      <translation>Export</translation>
    </message>
    <message>
      <source>The adjusted EQ has not been saved. Please click the</source>
      <translation>EQ changes are unsaved. Please click</translation>
    </message>
    <message>
      <source>button to prevent data loss when switching pages.</source>
      <translation>To avoid losing data when switching pages.</translation>
    </message>
    <message>
      <source>The name already exists!</source>
      <translation>Name already exists</translation>
    </message>
    <message>
      <source>Save successed</source>
      <translation>Save successed</translation>
    </message>
    <message>
      <source>Save failed</source>
      <translation>Save failed</translation>
    </message>
    <message>
      <source>Export EQ Config</source>
      <translation>Export EQ Config</translation>
    </message>
    <message>
      <source>EQ Config Files (*.eq.json)</source>
      <translation>EQ Config Files (*.eq.json)</translation>
    </message>
    <message>
      <source>Export Failed</source>
      <translation>Export Failed</translation>
    </message>
    <message>
      <source>No custom EQ config selected.</source>
      <translation>No custom EQ config selected.</translation>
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
      <source>Import EQ Config</source>
      <translation>Import EQ Config</translation>
    </message>
    <message>
      <source>Import Result</source>
      <translation>Import Result</translation>
    </message>
    <message>
      <source>Successfully imported: %1
Failed: %2

%3</source>
      <translation>Successfully imported: %1
Failed: %2

%3</translation>
    </message>
    <message>
      <source>Add Custom EQ</source>
      <translation>Add Custom EQ</translation>
    </message>
    <message>
      <source>Enter EQ name</source>
      <translation>Enter EQ name</translation>
    </message>
    <message>
      <source>Copy Failed</source>
      <translation>Copy Failed</translation>
    </message>
    <message>
      <source>Overall gain</source>
      <translation>Overall Gain</translation>
    </message>
    <message>
      <source> 'Save As' </source>
      <translation> 'Save As' </translation>
    </message>
  </context>
  <context>
    <name>PropertyThxEQ</name>
    <message>
      <source>EQ</source>
      <translation>EQ</translation>
    </message>
    <message>
      <source>save eq to tuning mode</source>
      <translation>save eq to tuning mode</translation>
    </message>
    <message>
      <source>ARVELO Preset</source>
      <translation>ARVELO Preset</translation>
    </message>
    <message>
      <source>Custom EQ</source>
      <translation>Custom EQ</translation>
    </message>
    <message>
      <source>Custom</source>
      <translation>Custom</translation>
    </message>
    <message>
      <source>Import</source>
      <translation>Import</translation>
    </message>
    <message>
      <source>Equalizer</source>
      <translation>Equalizer</translation>
    </message>
    <message>
      <source>Equalizer tip render</source>
      <translation>Adjust frequency bands to fine-tune your audio. Boost lows for stronger footsteps and impact sounds, while enhancing highs for rich details and environmental cues. Create a personalized sound profile for greater immersion and improved in-game awareness.</translation>
    </message>
    <message>
      <source>When the equalizer is turned on, the onboard sound is disabled; when it is turned off, the onboard sound is automatically enabled.</source>
      <translation>Enabling the Equalizer will disable default audio effects. Disabling it will restore them.</translation>
    </message>
    <message>
      <source>This feature is only applicable to the game channel.</source>
      <translation>Game Channel only</translation>
    </message>
    <message>
      <source>Game</source>
      <translation>Game</translation>
    </message>
    <message>
      <source>Music</source>
      <translation>Music</translation>
    </message>
    <message>
      <source>Movie</source>
      <translation>Movie</translation>
    </message>
    <message>
      <source>Center Frequency</source>
      <translation>Frequency</translation>
    </message>
    <message>
      <source>Gain</source>
      <translation>Gain</translation>
    </message>
    <message>
      <source>Q/S</source>
      <translation>Q Factor</translation>
    </message>
    <message>
      <source>Save As</source>
      <translation>Save As</translation>
    </message>
    <message>
      <source>Restore</source>
      <translation>Reset</translation>
    </message>
    <message>
      <source>Undo</source>
      <translation>Back</translation>
    </message>
    <message>
      <source>Redo</source>
      <translation>Next</translation>
    </message>
    <message>
      <source>Reset</source>
      <translation>Reset</translation>
    </message>
    <message>
      <source>Export</source>
      <translation>Export</translation>
    </message>
    <message>
      <source>The adjusted EQ has not been saved. Please click the</source>
      <translation>EQ changes are unsaved. Please click</translation>
    </message>
    <message>
      <source>button to prevent data loss when switching pages.</source>
      <translation>To avoid losing data when switching pages.</translation>
    </message>
    <message>
      <source>The name already exists!</source>
      <translation>Name already exists</translation>
    </message>
    <message>
      <source>Save successed</source>
      <translation>Save successed</translation>
    </message>
    <message>
      <source>Save failed</source>
      <translation>Save failed</translation>
    </message>
    <message>
      <source>Export EQ Config</source>
      <translation>Export EQ Config</translation>
    </message>
    <message>
      <source>EQ Config Files (*.eq.json)</source>
      <translation>EQ Config Files (*.eq.json)</translation>
    </message>
    <message>
      <source>Export Failed</source>
      <translation>Export Failed</translation>
    </message>
    <message>
      <source>No custom EQ config selected.</source>
      <translation>No custom EQ config selected.</translation>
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
      <source>Import EQ Config</source>
      <translation>Import EQ Config</translation>
    </message>
    <message>
      <source>Import Result</source>
      <translation>Import Result</translation>
    </message>
    <message>
      <source>Successfully imported: %1
Failed: %2

%3</source>
      <translation>Successfully imported: %1
Failed: %2

%3</translation>
    </message>
    <message>
      <source>Add Custom EQ</source>
      <translation>Add Custom EQ</translation>
    </message>
    <message>
      <source>Enter EQ name</source>
      <translation>Enter EQ name</translation>
    </message>
    <message>
      <source>Copy Failed</source>
      <translation>Copy Failed</translation>
    </message>
    <message>
      <source> 'Save As' </source>
      <translation> 'Save As' </translation>
    </message>
    <message>
      <source>Overall gain</source>
      <translation>Overall Gain</translation>
    </message>
  </context>
  <context>
    <name>PropertySpatial</name>
    <message>
      <source>Spatial Audio</source>
      <translation>THX Spatial Audio+</translation>
    </message>
    <message>
      <source>Stereo</source>
      <translation>Stereo</translation>
    </message>
    <message>
      <source>THX Spatial Audio</source>
      <translation>Spatial Audio</translation>
    </message>
    <message>
      <source>Upmix</source>
      <translation>Surround Upmix</translation>
    </message>
    <message>
      <source>Upmix tip</source>
      <translation>Convert stereo audio to multi-channel surround sound for deeper immersion.</translation>
    </message>
    <message>
      <source>Please use the inline remote to turn Spatial Audio on/off.</source>
      <translation>Enable/disable Spatial Audio via the inline remote</translation>
    </message>
    <message>
      <source>Recommended for use in 3A games and film scenes.</source>
      <translation>Recommended for AAA games and cinematic scenes</translation>
    </message>
  </context>
  <context>
    <name>PropertyThxMic</name>
    <message>
      <source>Volume</source>
      <translation>Volume</translation>
    </message>
    <message>
      <source>Microphone Volume</source>
      <translation>Mic Volume</translation>
    </message>
    <message>
      <source>Microphone Volume tip</source>
      <translation>Mic Volume</translation>
    </message>
    <message>
      <source>Voice clarity</source>
      <translation>Voice Clarity</translation>
    </message>
    <message>
      <source>Voice clarity tip</source>
      <translation>Optimize voice frequencies while reducing background interference to ensure pure, articulate speech capture.</translation>
    </message>
    <message>
      <source>Volume leveling</source>
      <translation>Volume Leveling</translation>
    </message>
    <message>
      <source>Volume leveling tip</source>
      <translation>Automatically balance speech volume fluctuations to maintain a consistent output and prevent sudden noise spikes.</translation>
    </message>
  </context>
  <context>
    <name>PropertyVolumeTHX</name>
    <message>
      <source>Volume</source>
      <translation>Sound Effects</translation>
    </message>
    <message>
      <source>Volume adjustment</source>
      <translation>Volume</translation>
    </message>
    <message>
      <source>Volume adjustment tip</source>
      <translation>Adjust Volume</translation>
    </message>
    <message>
      <source>Chat Volume adjustment</source>
      <translation>Call Channel</translation>
    </message>
    <message>
      <source>Chat Volume adjustment tip</source>
      <translation>Voice Chat Channel</translation>
    </message>
    <message>
      <source>Game Volume adjustment</source>
      <translation>Game Channel</translation>
    </message>
    <message>
      <source>Game Volume adjustment tip</source>
      <translation>Game/Music Channel</translation>
    </message>
    <message>
      <source>Microphone Volume</source>
      <translation>Mic Volume</translation>
    </message>
    <message>
      <source>Microphone Volume tip</source>
      <translation>Mic Volume</translation>
    </message>
    <message>
      <source>Volume Leveling</source>
      <translation>Volume Leveling</translation>
    </message>
    <message>
      <source>Volume Leveling tip</source>
      <translation>Automatically detects and balances volume fluctuations to maintain a consistent level. Enjoy a stable listening experience without sudden spikes or frequent manual adjustments.</translation>
    </message>
    <message>
      <source>Bass Boost</source>
      <translation>Bass Boost</translation>
    </message>
    <message>
      <source>Bass Boost tip</source>
      <translation>Boosts bass for punchier, richer audio and an more immersive soundstage.</translation>
    </message>
    <message>
      <source>Vocal Clarity</source>
      <translation>Vocal Clarity</translation>
    </message>
    <message>
      <source>Vocal Clarity tip</source>
      <translation>Clarifies vocals while suppressing background noise. Ideal for clearer communication in recording, meetings, gaming, and streaming.</translation>
    </message>
    <message>
      <source>Auto switch audio output</source>
      <translation>Auto switch audio output</translation>
    </message>
    <message>
      <source>When the device is connected, the system audio switches to the device output; when the device is disconnected, it switches back to the speaker output.</source>
      <translation>When the device is connected, the system audio switches to the device output; when the device is disconnected, it switches back to the speaker output.</translation>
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
    <message>
      <source>The update check failed: %1</source>
      <translation>The update check failed: %1</translation>
    </message>
    <message>
      <source>Checking…</source>
      <translation>Checking…</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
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
    <message>
      <source>The server's answer could not be read.</source>
      <translation>The server's answer could not be read.</translation>
    </message>
    <message>
      <source>The update server cannot be reached.</source>
      <translation>The update server cannot be reached.</translation>
    </message>
    <message>
      <source>Download Failed: %1</source>
      <translation>Download Failed: %1</translation>
    </message>
    <message>
      <source>the installer did not arrive</source>
      <translation>the installer did not arrive</translation>
    </message>
    <message>
      <source>the installer is not the one the server announced</source>
      <translation>the installer is not the one the server announced</translation>
    </message>
    <message>
      <source>the installer's signed statement does not vouch for it</source>
      <translation>the installer's signed statement does not vouch for it</translation>
    </message>
    <message>
      <source>the installer cannot be stored: %1</source>
      <translation>the installer cannot be stored: %1</translation>
    </message>
    <message>
      <source>the installer's record cannot be stored</source>
      <translation>the installer's record cannot be stored</translation>
    </message>
  </context>
  <context>
    <name>VolumeSlider</name>
    <message>
      <source>Default device</source>
      <translation>Default device</translation>
    </message>
  </context>
  <context>
    <name>PropertyDeviceInfo</name>
    <message>
      <source>Settings</source>
      <translation>Settings</translation>
    </message>
    <message>
      <source>Unknown</source>
      <translation>Unknown</translation>
    </message>
    <message>
      <source>Don't turn off</source>
      <translation>Don't turn off</translation>
    </message>
    <message>
      <source>Shut down in 10 minutes</source>
      <translation>Shut down in 10 minutes</translation>
    </message>
    <message>
      <source>Shut down in 20 minutes</source>
      <translation>Shut down in 20 minutes</translation>
    </message>
    <message>
      <source>Shut down in 30 minutes</source>
      <translation>Shut down in 30 minutes</translation>
    </message>
    <message>
      <source>Shut down in 1 hour</source>
      <translation>Shut down in 1 hour</translation>
    </message>
    <message>
      <source>Shut down in 1.5 hour</source>
      <translation>Shut down in 1.5 hour</translation>
    </message>
    <message>
      <source>2.4G mode</source>
      <translation>2.4G mode</translation>
    </message>
    <message>
      <source>Bluetooth mode</source>
      <translation>Bluetooth mode</translation>
    </message>
    <message>
      <source>Wired mode</source>
      <translation>Wired mode</translation>
    </message>
    <message>
      <source>Mute</source>
      <translation>Mute</translation>
    </message>
    <message>
      <source>High-definition human voice</source>
      <translation>High-definition human voice</translation>
    </message>
    <message>
      <source>Environmental noise reduction</source>
      <translation>Environmental noise reduction</translation>
    </message>
    <message>
      <source>Switching to Game Mode will close the EQ. Do you want to continue?</source>
      <translation>Switching to Game Mode will close the EQ. Do you want to continue?</translation>
    </message>
    <message>
      <source>Switching to Music Mode will close the EQ. Do you want to continue?</source>
      <translation>Switching to Music Mode will close the EQ. Do you want to continue?</translation>
    </message>
    <message>
      <source>Switching to Dedicated Tuning Mode will close the EQ. Do you want to continue?</source>
      <translation>Switching to Dedicated Tuning Mode will close the EQ. Do you want to continue?</translation>
    </message>
    <message>
      <source>Switching to Delta Force Tuning Mode will close the EQ. Do you want to continue?</source>
      <translation>Switching to Delta Force Tuning Mode will close the EQ. Do you want to continue?</translation>
    </message>
    <message>
      <source>Switching to Valorant Tuning Mode will close the EQ. Do you want to continue?</source>
      <translation>Switching to Valorant Tuning Mode will close the EQ. Do you want to continue?</translation>
    </message>
    <message>
      <source>Switching to Movie Mode will close the EQ. Do you want to continue?</source>
      <translation>Switching to Movie Mode will close the EQ. Do you want to continue?</translation>
    </message>
    <message>
      <source>Notice</source>
      <translation>Notice</translation>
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
      <source>Are you sure you want to clear the Bluetooth pairing records?</source>
      <translation>Are you sure you want to clear the Bluetooth pairing records?</translation>
    </message>
    <message>
      <source>Are you sure you want to restore the factory settings?</source>
      <translation>Are you sure you want to restore the factory settings?</translation>
    </message>
    <message>
      <source>Are you sure you want to switch the connection mode?</source>
      <translation>Are you sure you want to switch the connection mode?</translation>
    </message>
    <message>
      <source>Changed mode successed</source>
      <translation>Changed mode successed</translation>
    </message>
    <message>
      <source>Changed mode failed</source>
      <translation>Changed mode failed</translation>
    </message>
    <message>
      <source>The Bluetooth pairing records have been cleared and the factory settings have been restored</source>
      <translation>The Bluetooth pairing records have been cleared and the factory settings have been restored</translation>
    </message>
    <message>
      <source>Bluetooth pairing records have been cleared</source>
      <translation>Bluetooth pairing records have been cleared</translation>
    </message>
    <message>
      <source>Set shut down plan failed</source>
      <translation>Set shut down plan failed</translation>
    </message>
    <message>
      <source>Set shut down plan success</source>
      <translation>Set shut down plan success</translation>
    </message>
    <message>
      <source>Set scene mode failed</source>
      <translation>Set scene mode failed</translation>
    </message>
    <message>
      <source>Set scene mode success</source>
      <translation>Set scene mode success</translation>
    </message>
    <message>
      <source>Set notify volume success</source>
      <translation>Set notify volume success</translation>
    </message>
    <message>
      <source>Set notify volume failed</source>
      <translation>Set notify volume failed</translation>
    </message>
    <message>
      <source>Changed to 2.4G mode</source>
      <translation>Changed to 2.4G mode</translation>
    </message>
    <message>
      <source>Changed to Bluetooth mode</source>
      <translation>Changed to Bluetooth mode</translation>
    </message>
    <message>
      <source>Changed to Wired mode</source>
      <translation>Changed to Wired mode</translation>
    </message>
    <message>
      <source>Device firmware version</source>
      <translation>Device firmware version</translation>
    </message>
    <message>
      <source>Dongle firmware version</source>
      <translation>Dongle firmware version</translation>
    </message>
    <message>
      <source>Mac address</source>
      <translation>Mac address</translation>
    </message>
    <message>
      <source>Shutdown</source>
      <translation>Shutdown</translation>
    </message>
    <message>
      <source>Notify volume</source>
      <translation>Notify volume</translation>
    </message>
    <message>
      <source>Connection mode</source>
      <translation>Connection mode</translation>
    </message>
    <message>
      <source>Please select</source>
      <translation>Please select</translation>
    </message>
    <message>
      <source>FPS</source>
      <translation>FPS</translation>
    </message>
    <message>
      <source>Game mode</source>
      <translation>Game mode</translation>
    </message>
    <message>
      <source>Balanced</source>
      <translation>Balanced</translation>
    </message>
    <message>
      <source>Music mode</source>
      <translation>Music mode</translation>
    </message>
    <message>
      <source>Dedicated tuning mode</source>
      <translation>Dedicated tuning mode</translation>
    </message>
    <message>
      <source>Strelvo</source>
      <translation>Strelvo</translation>
    </message>
    <message>
      <source>Delta Force tuning mode</source>
      <translation>Delta Force tuning mode</translation>
    </message>
    <message>
      <source>Valorant tuning mode</source>
      <translation>Valorant tuning mode</translation>
    </message>
    <message>
      <source>Movie mode</source>
      <translation>Movie mode</translation>
    </message>
    <message>
      <source>Clear Bluetooth</source>
      <translation>Clear Bluetooth</translation>
    </message>
    <message>
      <source>Reset Device</source>
      <translation>Reset Device</translation>
    </message>
    <message>
      <source>Microphone noise reduction mode</source>
      <translation>Microphone noise reduction mode</translation>
    </message>
  </context>
  <context>
    <name>PropertyEM</name>
    <message>
      <source>Environmental sound effects</source>
      <translation>Environmental Mode</translation>
    </message>
    <message>
      <source>Start environmental simulation sound effects</source>
      <translation>Enable Environmental Simulation Audio</translation>
    </message>
    <message>
      <source>Start environmental simulation sound effects tip</source>
      <translation>Simulates various environments to create a more immersive and realistic sense of presence.</translation>
    </message>
    <message>
      <source>Environment</source>
      <translation>Environment</translation>
    </message>
    <message>
      <source>Room Size</source>
      <translation>Room Size</translation>
    </message>
    <message>
      <source>Small</source>
      <translation>Small</translation>
    </message>
    <message>
      <source>Medium</source>
      <translation>Medium</translation>
    </message>
    <message>
      <source>Large</source>
      <translation>Large</translation>
    </message>
    <message>
      <source>Default</source>
      <translation>Default</translation>
    </message>
    <message>
      <source>Generic</source>
      <translation>General</translation>
    </message>
    <message>
      <source>Padded Cell</source>
      <translation>Anechoic Chamber</translation>
    </message>
    <message>
      <source>Room</source>
      <translation>Room</translation>
    </message>
    <message>
      <source>Bathroom</source>
      <translation>Bathroom</translation>
    </message>
    <message>
      <source>Living Room</source>
      <translation>Living Room</translation>
    </message>
    <message>
      <source>Stone Room</source>
      <translation>Stone Chamber</translation>
    </message>
    <message>
      <source>Auditorium</source>
      <translation>Auditorium</translation>
    </message>
    <message>
      <source>Concert Hall</source>
      <translation>Concert Hall</translation>
    </message>
    <message>
      <source>Cave</source>
      <translation>Cave</translation>
    </message>
    <message>
      <source>Arena</source>
      <translation>Arena</translation>
    </message>
    <message>
      <source>Hangar</source>
      <translation>Hangar</translation>
    </message>
    <message>
      <source>Carpeted hallway</source>
      <translation>Carpeted Hallway</translation>
    </message>
    <message>
      <source>Hallway</source>
      <translation>Hallway</translation>
    </message>
    <message>
      <source>Stone Corridor</source>
      <translation>Stone Corridor</translation>
    </message>
    <message>
      <source>Alley</source>
      <translation>Alley</translation>
    </message>
    <message>
      <source>Forest</source>
      <translation>Forest</translation>
    </message>
    <message>
      <source>City</source>
      <translation>City</translation>
    </message>
    <message>
      <source>Mountains</source>
      <translation>Mountains</translation>
    </message>
    <message>
      <source>Quarry</source>
      <translation>Quarry</translation>
    </message>
    <message>
      <source>Plain</source>
      <translation>Plains</translation>
    </message>
    <message>
      <source>Parking Lot</source>
      <translation>Parking Lot</translation>
    </message>
    <message>
      <source>Sewer Pipe</source>
      <translation>Sewer</translation>
    </message>
    <message>
      <source>Under Water</source>
      <translation>Underwater</translation>
    </message>
    <message>
      <source>Drugged</source>
      <translation>Sedated</translation>
    </message>
    <message>
      <source>Dizzy</source>
      <translation>Dizzy</translation>
    </message>
    <message>
      <source>Psychotic</source>
      <translation>Confused</translation>
    </message>
    <message>
      <source>Karaoke</source>
      <translation>Karaoke</translation>
    </message>
  </context>
  <context>
    <name>PropertySample</name>
    <message>
      <source>Sample Rate</source>
      <translation>Sample Rate</translation>
    </message>
    <message>
      <source>Bit Depth</source>
      <translation>Bit Depth</translation>
    </message>
  </context>
  <context>
    <name>PropertySoundEffectControl</name>
    <message>
      <source>SoundEffectControl</source>
      <translation>SoundEffectControl</translation>
    </message>
    <message>
      <source>Turn off the paused music and put on the &quot;no movement&quot; mode</source>
      <translation>Turn off the paused music and put on
		the &quot;no movement&quot; mode</translation>
    </message>
    <message>
      <source>Turn off the paused music and put on the &quot;play music&quot; mode</source>
      <translation>Turn off the paused music and put on
		the &quot;play music&quot; mode</translation>
    </message>
    <message>
      <source>Turn off the music auto-play/pause function</source>
      <translation>Turn off the music auto-play/pause
		function</translation>
    </message>
    <message>
      <source>Disable the linkage between in-ear detection and ANC</source>
      <translation>Disable the linkage between in-ear detection and ANC</translation>
    </message>
    <message>
      <source>Enable the linkage between in-ear detection and ANC</source>
      <translation>Enable the linkage between in-ear detection and ANC</translation>
    </message>
    <message>
      <source>Deep</source>
      <translation>Deep</translation>
    </message>
    <message>
      <source>Comfortable</source>
      <translation>Comfortable</translation>
    </message>
    <message>
      <source>Self-adaption</source>
      <translation>Self-adaption</translation>
    </message>
    <message>
      <source>Ambient sound</source>
      <translation>Ambient sound</translation>
    </message>
    <message>
      <source>Off</source>
      <translation>Off</translation>
    </message>
    <message>
      <source>Noise reduction</source>
      <translation>Noise reduction</translation>
    </message>
    <message>
      <source>Set success</source>
      <translation>Set success</translation>
    </message>
    <message>
      <source>Set failed</source>
      <translation>Set failed</translation>
    </message>
    <message>
      <source>Hint</source>
      <translation>Tip</translation>
    </message>
    <message>
      <source>Please wear the headphones and then adjust the noise reduction level.</source>
      <translation>Please wear the headphones and then adjust the noise reduction level.</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>Confirm</translation>
    </message>
    <message>
      <source>Earpiece detection</source>
      <translation>Earpiece detection</translation>
    </message>
  </context>
  <context>
    <name>PropertyXearSurroundHeadphone</name>
    <message>
      <source>Surround</source>
      <translation>Virtual 7.1 Surround Sound</translation>
    </message>
    <message>
      <source>Enable XearSurround</source>
      <translation>Enable Virtual 7.1 Surround Sound</translation>
    </message>
    <message>
      <source>Enable XearSurround tip</source>
      <translation>Virtual 7.1 is optimized for AAA games, movies, and media playback, and is not recommended for FPS games.</translation>
    </message>
    <message>
      <source>Enable XearSurround with wire control tip</source>
      <translation>Enable/disable 7.1 Surround Sound via the inline remote</translation>
    </message>
    <message>
      <source>Enable Surround Max</source>
      <translation>Enable Surround Expansion</translation>
    </message>
    <message>
      <source>Game Mode</source>
      <translation>Gaming Mode</translation>
    </message>
    <message>
      <source>Movie Mode</source>
      <translation>Movie Mode</translation>
    </message>
    <message>
      <source>Room Size</source>
      <translation>Room Size</translation>
    </message>
  </context>
  <context>
    <name>PropertyMacroMgr</name>
    <message>
      <source>选择文件夹</source>
      <translation>Select Folder</translation>
    </message>
    <message>
      <source>Key Dowm</source>
      <translation>Key Down</translation>
    </message>
    <message>
      <source>Macro Management</source>
      <translation>Macro Management</translation>
    </message>
    <message>
      <source>Left Key</source>
      <translation>Left Key</translation>
    </message>
    <message>
      <source>Right Key</source>
      <translation>Right Key</translation>
    </message>
    <message>
      <source>Wheel Key</source>
      <translation>Wheel Key</translation>
    </message>
    <message>
      <source>Back Key</source>
      <translation>Back Key</translation>
    </message>
    <message>
      <source>Forward Key</source>
      <translation>Forward Key</translation>
    </message>
    <message>
      <source>Delay option</source>
      <translation>Delay option</translation>
    </message>
    <message>
      <source>Automatic insertion delay</source>
      <translation>Automatic insertion delay</translation>
    </message>
    <message>
      <source>Default delay</source>
      <translation>Default delay</translation>
    </message>
    <message>
      <source>Type of cycle</source>
      <translation>Type of cycle</translation>
    </message>
    <message>
      <source>Loop until the button is released</source>
      <translation>Loop until the button is released</translation>
    </message>
    <message>
      <source>Loop until any key is pressed</source>
      <translation>Loop until any key is pressed</translation>
    </message>
    <message>
      <source>Loop until this button is pressed</source>
      <translation>Loop until this button is pressed</translation>
    </message>
    <message>
      <source>Cycle-index</source>
      <translation>Cycle count</translation>
    </message>
    <message>
      <source>count</source>
      <translation>times</translation>
    </message>
    <message>
      <source>Insert event</source>
      <translation>Insert event</translation>
    </message>
    <message>
      <source>Key Up</source>
      <translation>Key Up</translation>
    </message>
    <message>
      <source>Macro Name</source>
      <translation>Macro Name</translation>
    </message>
    <message>
      <source>new</source>
      <translation>New</translation>
    </message>
    <message>
      <source>import</source>
      <translation>Import</translation>
    </message>
    <message>
      <source>export</source>
      <translation>Export</translation>
    </message>
    <message>
      <source>rename</source>
      <translation>Rename</translation>
    </message>
    <message>
      <source>delete</source>
      <translation>Delete</translation>
    </message>
    <message>
      <source>Up to top</source>
      <translation>Move to top</translation>
    </message>
    <message>
      <source>move up</source>
      <translation>Move up</translation>
    </message>
    <message>
      <source>move down</source>
      <translation>Move down</translation>
    </message>
    <message>
      <source>down to bottom</source>
      <translation>Move to bottom</translation>
    </message>
    <message>
      <source>remove all</source>
      <translation>Remove all</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Hint</source>
      <translation>Hint</translation>
    </message>
    <message>
      <source>Input contains special characters!
Only the following characters are allowed: letters, numbers, Chinese characters, spaces, hyphens (-), and underscores (_). Thank you for your understanding!</source>
      <translation>Input contains special characters!
Only the following characters are allowed: letters, numbers, Chinese characters, spaces, hyphens (-), and underscores (_). Thank you for your understanding!</translation>
    </message>
    <message>
      <source>Error</source>
      <translation>Error</translation>
    </message>
    <message>
      <source>Failed to rename macro file.</source>
      <translation>Failed to rename macro file.</translation>
    </message>
    <message>
      <source>The macro list is empty. Please create a macro first, and then select it.</source>
      <translation>The macro list is empty. Please create a macro first, and then select it.</translation>
    </message>
    <message>
      <source>Please select a macro.</source>
      <translation>Please select a macro.</translation>
    </message>
    <message>
      <source>Up</source>
      <translation>Up</translation>
    </message>
    <message>
      <source>Down</source>
      <translation>Down</translation>
    </message>
    <message>
      <source>Key</source>
      <translation>Key</translation>
    </message>
    <message>
      <source>Action</source>
      <translation>Action</translation>
    </message>
    <message>
      <source>Delay</source>
      <translation>Delay</translation>
    </message>
    <message>
      <source>Unknown</source>
      <translation>Unknown</translation>
    </message>
    <message>
      <source>%1 is not a macro file that can be imported.</source>
      <translation>%1 is not a macro file that can be imported.</translation>
    </message>
    <message>
      <source>%1 cannot be imported: %2.</source>
      <translation>%1 cannot be imported: %2.</translation>
    </message>
    <message>
      <source>Some macro files could not be read. They were kept as:
%1</source>
      <translation>Some macro files could not be read. They were kept as:
%1</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>Warning</translation>
    </message>
    <message>
      <source>Export Macro</source>
      <translation>Export Macro</translation>
    </message>
    <message>
      <source>%1. The program keeps it, marked as not saved, and saves it as soon as that is possible again.</source>
      <translation>%1. The program keeps it, marked as not saved, and saves it as soon as that is possible again.</translation>
    </message>
    <message>
      <source>Not saved: %1</source>
      <translation>Not saved: %1</translation>
    </message>
    <message>
      <source>The macro %1 cannot be saved.</source>
      <translation>The macro %1 cannot be saved.</translation>
    </message>
    <message>
      <source> (not saved)</source>
      <translation> (not saved)</translation>
    </message>
    <message>
      <source>macro %1: %2</source>
      <translation>macro %1: %2</translation>
    </message>
  </context>
  <context>
    <name>CfgView</name>
    <message>
      <source>Edit</source>
      <translation>Edit</translation>
    </message>
    <message>
      <source>Duplicate</source>
      <translation>Duplicate</translation>
    </message>
    <message>
      <source>Apply</source>
      <translation>Apply</translation>
    </message>
    <message>
      <source>Delete</source>
      <translation>Delete</translation>
    </message>
  </context>
  <context>
    <name>DevSelectView</name>
    <message>
      <source>Not selected</source>
      <translation>Not selected</translation>
    </message>
    <message>
      <source>Select configuration</source>
      <translation>Select configuration</translation>
    </message>
  </context>
  <context>
    <name>EditCfgView</name>
    <message>
      <source>Configuration name</source>
      <translation>Configuration name</translation>
    </message>
    <message>
      <source>Save</source>
      <translation>Save</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>Please input the name</source>
      <translation>Please input the name</translation>
    </message>
    <message>
      <source>Please select a configuration</source>
      <translation>Please select a configuration</translation>
    </message>
    <message>
      <source>Please select at least one device.</source>
      <translation>Please select at least one device.</translation>
    </message>
  </context>
  <context>
    <name>GlobalCfgView</name>
    <message>
      <source>Configuration file manage</source>
      <translation>Configuration file manage</translation>
    </message>
    <message>
      <source>Configuration file</source>
      <translation>Configuration file</translation>
    </message>
    <message>
      <source>Add configuration file</source>
      <translation>Add configuration file</translation>
    </message>
    <message>
      <source>Please add a global configuration file</source>
      <translation>Please add a global configuration file</translation>
    </message>
    <message>
      <source> Copy</source>
      <translation> Copy</translation>
    </message>
    <message>
      <source>Delete Configuration</source>
      <translation>Delete Configuration</translation>
    </message>
    <message>
      <source>Are you sure you want to delete this configuration?</source>
      <translation>Are you sure you want to delete this configuration?</translation>
    </message>
    <message>
      <source>Delete</source>
      <translation>Delete</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Cancel</translation>
    </message>
  </context>
  <context>
    <name>PropertyKeySet</name>
    <message>
      <source>KeySet</source>
      <translation>Button Settings</translation>
    </message>
    <message>
      <source>Close</source>
      <translation>Close</translation>
    </message>
    <message>
      <source>DPI Loop</source>
      <translation>DPI Loop</translation>
    </message>
    <message>
      <source>DPI+</source>
      <translation>DPI+</translation>
    </message>
    <message>
      <source>DPI-</source>
      <translation>DPI-</translation>
    </message>
    <message>
      <source>Scroll UP</source>
      <translation>Scroll UP</translation>
    </message>
    <message>
      <source>Scroll Down</source>
      <translation>Scroll Down</translation>
    </message>
    <message>
      <source>Scroll Left</source>
      <translation>Scroll Left</translation>
    </message>
    <message>
      <source>Scroll Right</source>
      <translation>Scroll Right</translation>
    </message>
    <message>
      <source>Player</source>
      <translation>Player</translation>
    </message>
    <message>
      <source>Play/Pause</source>
      <translation>Play/Pause</translation>
    </message>
    <message>
      <source>Next Song</source>
      <translation>Next Song</translation>
    </message>
    <message>
      <source>Previous Song</source>
      <translation>Previous Song</translation>
    </message>
    <message>
      <source>Stop Playing</source>
      <translation>Stop Playing</translation>
    </message>
    <message>
      <source>Mute</source>
      <translation>Mute</translation>
    </message>
    <message>
      <source>Volume Up</source>
      <translation>Volume Up</translation>
    </message>
    <message>
      <source>Volume Down</source>
      <translation>Volume Down</translation>
    </message>
    <message>
      <source>Mail</source>
      <translation>Mail</translation>
    </message>
    <message>
      <source>Calculator</source>
      <translation>Calculator</translation>
    </message>
    <message>
      <source>My Computer</source>
      <translation>My Computer</translation>
    </message>
    <message>
      <source>Home</source>
      <translation>Home</translation>
    </message>
    <message>
      <source>Search</source>
      <translation>Search</translation>
    </message>
    <message>
      <source>Forward Webpage</source>
      <translation>Forward Webpage</translation>
    </message>
    <message>
      <source>Back Webpage</source>
      <translation>Back Webpage</translation>
    </message>
    <message>
      <source>Stop Webpage</source>
      <translation>Stop Webpage</translation>
    </message>
    <message>
      <source>Refresh</source>
      <translation>Refresh</translation>
    </message>
    <message>
      <source>Favorites</source>
      <translation>Favorites</translation>
    </message>
    <message>
      <source>Left Key</source>
      <translation>Left Key</translation>
    </message>
    <message>
      <source>Right Key</source>
      <translation>Right Key</translation>
    </message>
    <message>
      <source>Wheel Key</source>
      <translation>Wheel Key</translation>
    </message>
    <message>
      <source>Back Key</source>
      <translation>Back Key</translation>
    </message>
    <message>
      <source>Forward Key</source>
      <translation>Forward Key</translation>
    </message>
    <message>
      <source>Fire Key</source>
      <translation>Fire Key</translation>
    </message>
    <message>
      <source>report key</source>
      <translation>report key</translation>
    </message>
    <message>
      <source>Please click the mouse button on the screen to start the settings.</source>
      <translation>Please click the mouse button on the screen to start the settings.</translation>
    </message>
    <message>
      <source>Mousekey</source>
      <translation>Mousekey</translation>
    </message>
    <message>
      <source>Report Key</source>
      <translation>Report Key</translation>
    </message>
    <message>
      <source>Combination Key</source>
      <translation>Combination Key</translation>
    </message>
    <message>
      <source>Scroll UP Or Down</source>
      <translation>Scroll UP Or Down</translation>
    </message>
    <message>
      <source>Scroll Left Or Right</source>
      <translation>Scroll Left Or Right</translation>
    </message>
    <message>
      <source>DPI Key</source>
      <translation>DPI Key</translation>
    </message>
    <message>
      <source>Multimedia Function</source>
      <translation>Multimedia Function</translation>
    </message>
    <message>
      <source>Macro</source>
      <translation>Macro</translation>
    </message>
    <message>
      <source>Number of key presses</source>
      <translation>Number of key presses</translation>
    </message>
    <message>
      <source>When the count is set to 0, pressing the button will continuously send messages, and releasing the button will end the process.</source>
      <translation>When the count is set to 0, pressing the button will continuously send messages, and releasing the button will end the process.</translation>
    </message>
    <message>
      <source>Interval time</source>
      <translation>Interval time</translation>
    </message>
    <message>
      <source>save</source>
      <translation>save</translation>
    </message>
    <message>
      <source>Hint</source>
      <translation>Hint</translation>
    </message>
    <message>
      <source>Among all the buttons, at least one of them has the main function!</source>
      <translation>Among all the buttons, at least one of them has the main function!</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Please enter the key in the input box.</source>
      <translation>Please enter the key in the input box.</translation>
    </message>
  </context>
  <context>
    <name>RenamedLabel</name>
    <message>
      <source>Configuration name</source>
      <translation>Configuration name</translation>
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
    <message>
      <source>Pairing... %1 s</source>
      <translation>Pairing... %1 s</translation>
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
      <source>Failed to check for firmware updates: %1</source>
      <translation>Failed to check for firmware updates: %1</translation>
    </message>
    <message>
      <source>The server address is not secure.</source>
      <translation>The server address is not secure.</translation>
    </message>
    <message>
      <source>Failed to parse firmware information: %1</source>
      <translation>Failed to parse firmware information: %1</translation>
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
    <message>
      <source>No firmware information is available for this device.</source>
      <translation>No firmware information is available for this device.</translation>
    </message>
    <message>
      <source>The update server cannot answer at the moment. Please try again later.</source>
      <translation>The update server cannot answer at the moment. Please try again later.</translation>
    </message>
    <message>
      <source>The identity of the update server could not be verified.</source>
      <translation>The identity of the update server could not be verified.</translation>
    </message>
    <message>
      <source>The check was interrupted.</source>
      <translation>The check was interrupted.</translation>
    </message>
    <message>
      <source>The update server cannot be reached. Please check the network connection.</source>
      <translation>The update server cannot be reached. Please check the network connection.</translation>
    </message>
    <message>
      <source>The update server refused the request.</source>
      <translation>The update server refused the request.</translation>
    </message>
    <message>
      <source>The firmware for %1 is still being downloaded. Stop the download and exit ARVELO?</source>
      <translation>The firmware for %1 is still being downloaded. Stop the download and exit ARVELO?</translation>
    </message>
    <message>
      <source>Exit</source>
      <translation>Exit</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Cancel</translation>
    </message>
  </context>
  <context>
    <name>UpgradeItem</name>
    <message>
      <source>The last upgrade was not confirmed: the module reports %1, the upgrade brings %2. Start the upgrade again.</source>
      <translation>The last upgrade was not confirmed: the module reports %1, the upgrade brings %2. Start the upgrade again.</translation>
    </message>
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
    <message>
      <source>Checking…</source>
      <translation>Checking…</translation>
    </message>
  </context>
  <context>
    <name>UpgradeItem_JL_backup</name>
    <message>
      <source>%1 %2</source>
      <comment>result, then the advice after it</comment>
      <translation>%1 %2</translation>
    </message>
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
      <source>The device did not come back with the new firmware version.</source>
      <translation>The device did not come back with the new firmware version.</translation>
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
    <name>AudioPropertiesView</name>
    <message>
      <source>Please check if the headphones are properly recognized by the system and are not disabled.</source>
      <translation>Please check if the headphones are properly recognized by the system and are not disabled.</translation>
    </message>
    <message>
      <source>User Manual</source>
      <translation>User Manual</translation>
    </message>
    <message>
      <source>System Audio Enhancements are not enabled</source>
      <translation>System Audio Enhancements are not enabled</translation>
    </message>
    <message>
      <source>The sound effect may not work, do you want to fix the problem?</source>
      <translation>The sound effect may not work, do you want to fix the problem?</translation>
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
      <source>Failed to enable audio enhancements</source>
      <translation>Failed to enable audio enhancements</translation>
    </message>
    <message>
      <source>Please try to enable it manually in the system settings.</source>
      <translation>Please try to enable it manually in the system settings.</translation>
    </message>
    <message>
      <source>Help</source>
      <translation>Help</translation>
    </message>
    <message>
      <source>No audio device detected</source>
      <translation>No audio device detected</translation>
    </message>
  </context>
  <context>
    <name>ComboBoxConfig</name>
    <message>
      <source>New Configuration</source>
      <translation>New Configuration</translation>
    </message>
    <message>
      <source>Please enter the name of the configuration file</source>
      <translation>Please enter the name of the configuration file</translation>
    </message>
    <message>
      <source>Configuration name</source>
      <translation>Configuration name</translation>
    </message>
    <message>
      <source>Delete Configuration</source>
      <translation>Delete Configuration</translation>
    </message>
    <message>
      <source>The default configuration file cannot be deleted!</source>
      <translation>The default configuration file cannot be deleted!</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Are you sure you want to delete this configuration?</source>
      <translation>Are you sure you want to delete this configuration?</translation>
    </message>
    <message>
      <source>Delete</source>
      <translation>Delete</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>Hint</source>
      <translation>Hint</translation>
    </message>
    <message>
      <source>The default configuration file cannot be renamed!</source>
      <translation>The default configuration file cannot be renamed!</translation>
    </message>
    <message>
      <source>Add configuration</source>
      <translation>Add configuration</translation>
    </message>
    <message>
      <source>Select configuration</source>
      <translation>Select configuration</translation>
    </message>
    <message>
      <source>Right-click to rename the configuration.</source>
      <translation>Right-click to rename the configuration.</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>Warning</translation>
    </message>
    <message>
      <source>The configuration could not be copied: it could not be stored itself. No configuration was added.</source>
      <translation>The configuration could not be copied: it could not be stored itself. No configuration was added.</translation>
    </message>
  </context>
  <context>
    <name>ComboConfigListView</name>
    <message>
      <source>Configuration name</source>
      <translation>Configuration name</translation>
    </message>
  </context>
  <context>
    <name>ConfigMgr</name>
    <message>
      <source>Default</source>
      <translation>Default</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>Warning</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>The configuration store could not be read. It was kept as %1, and a new, empty store was started.</source>
      <translation>The configuration store could not be read. It was kept as %1, and a new, empty store was started.</translation>
    </message>
    <message>
      <source>Some configurations in the configuration store could not be read. They are not shown and were left unchanged.</source>
      <translation>Some configurations in the configuration store could not be read. They are not shown and were left unchanged.</translation>
    </message>
    <message>
      <source>A configuration file could not be read in full. It was kept as %1; what could be read is used, and default settings in place of the rest.</source>
      <translation>A configuration file could not be read in full. It was kept as %1; what could be read is used, and default settings in place of the rest.</translation>
    </message>
    <message>
      <source>it is a file, not a folder</source>
      <translation>it is a file, not a folder</translation>
    </message>
    <message>
      <source>the program has no rights to read and write in it</source>
      <translation>the program has no rights to read and write in it</translation>
    </message>
    <message>
      <source>the folder cannot be made</source>
      <translation>the folder cannot be made</translation>
    </message>
    <message>
      <source>the store cannot be bound to its folder</source>
      <translation>the store cannot be bound to its folder</translation>
    </message>
    <message>
      <source>The configuration folder %1 could not be used: %2. It was kept as %3, and a new, empty configuration store was started.</source>
      <translation>The configuration folder %1 could not be used: %2. It was kept as %3, and a new, empty configuration store was started.</translation>
    </message>
    <message>
      <source>The configuration store %1 could not be opened: %2. Configurations cannot be used until the program is started again.</source>
      <translation>The configuration store %1 could not be opened: %2. Configurations cannot be used until the program is started again.</translation>
    </message>
    <message>
      <source>The configuration store %1 could not be opened: %2. What stands there could not be moved aside, so configurations cannot be used until the program is started again.</source>
      <translation>The configuration store %1 could not be opened: %2. What stands there could not be moved aside, so configurations cannot be used until the program is started again.</translation>
    </message>
    <message>
      <source>it is a folder, not a file</source>
      <translation>it is a folder, not a file</translation>
    </message>
    <message>
      <source>it is not a regular file</source>
      <translation>it is not a regular file</translation>
    </message>
    <message>
      <source>The configuration store %1 could not be opened: %2. What stood there was kept as %3, and a new, empty store was started.</source>
      <translation>The configuration store %1 could not be opened: %2. What stood there was kept as %3, and a new, empty store was started.</translation>
    </message>
    <message>
      <source>The configuration store %1 names no configuration, so the configuration files in its folder are not listed. They were left as they are.</source>
      <translation>The configuration store %1 names no configuration, so the configuration files in its folder are not listed. They were left as they are.</translation>
    </message>
    <message>
      <source>Configuration files that no configuration in the store names were kept in %1 under new names: %2.</source>
      <translation>Configuration files that no configuration in the store names were kept in %1 under new names: %2.</translation>
    </message>
    <message>
      <source>The configuration cannot be made: the configuration store %1 is not open (%2).</source>
      <translation>The configuration cannot be made: the configuration store %1 is not open (%2).</translation>
    </message>
    <message>
      <source>it could not be opened</source>
      <translation>it could not be opened</translation>
    </message>
    <message>
      <source>The configuration could not be saved: %1. The file keeps its previous settings.</source>
      <translation>The configuration could not be saved: %1. The file keeps its previous settings.</translation>
    </message>
    <message>
      <source>A configuration file could not be read: %1. It was kept as %2, and default settings are used in its place.</source>
      <translation>A configuration file could not be read: %1. It was kept as %2, and default settings are used in its place.</translation>
    </message>
    <message>
      <source>A configuration file could not be read: %1. It was kept as %2, and its backup from an earlier save is used in its place.</source>
      <translation>A configuration file could not be read: %1. It was kept as %2, and its backup from an earlier save is used in its place.</translation>
    </message>
    <message>
      <source>The configuration file %1 was empty. Its backup from an earlier save is used in its place.</source>
      <translation>The configuration file %1 was empty. Its backup from an earlier save is used in its place.</translation>
    </message>
    <message>
      <source>The configuration could not be renamed: %1. It keeps its previous name.</source>
      <translation>The configuration could not be renamed: %1. It keeps its previous name.</translation>
    </message>
    <message>
      <source>The configuration could not be made: %1. No configuration was added.</source>
      <translation>The configuration could not be made: %1. No configuration was added.</translation>
    </message>
    <message>
      <source>the disk is full</source>
      <translation>the disk is full</translation>
    </message>
    <message>
      <source>the configuration store cannot be written</source>
      <translation>the configuration store cannot be written</translation>
    </message>
    <message>
      <source>the configuration could not be put into JSON</source>
      <translation>the configuration could not be put into JSON</translation>
    </message>
    <message>
      <source>%1 cannot be read (%2) nor moved aside</source>
      <translation>%1 cannot be read (%2) nor moved aside</translation>
    </message>
    <message>
      <source>not a JSON object</source>
      <translation>not a JSON object</translation>
    </message>
  </context>
  <context>
    <name>ConfigView</name>
    <message>
      <source>New</source>
      <translation>New</translation>
    </message>
    <message>
      <source>Rename</source>
      <translation>Rename</translation>
    </message>
    <message>
      <source>Delete</source>
      <translation>Delete</translation>
    </message>
    <message>
      <source>Duplicate</source>
      <translation>Duplicate</translation>
    </message>
    <message>
      <source>Copy</source>
      <translation>Copy</translation>
    </message>
  </context>
  <context>
    <name>InsertKeyDialog</name>
    <message>
      <source>Please press a key</source>
      <translation>Please press a key</translation>
    </message>
    <message>
      <source>Save</source>
      <translation>Save</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Cancel</translation>
    </message>
  </context>
  <context>
    <name>JMMousePropertiesVies</name>
    <message>
      <source>Please wait for the data to load completely...</source>
      <translation>Please wait for the data to load completely...</translation>
    </message>
    <message>
      <source>User Manual</source>
      <translation>User Manual</translation>
    </message>
  </context>
  <context>
    <name>PropertyDockLedCommon</name>
    <message>
      <source>Already</source>
      <translation>Already</translation>
    </message>
    <message>
      <source>Synchronized</source>
      <translation>Synchronized</translation>
    </message>
    <message>
      <source>If you need to modify the lighting effects of this device, please first cancel the device synchronization status.</source>
      <translation>If you need to modify the lighting effects of this device, please first cancel the device synchronization status.</translation>
    </message>
    <message>
      <source>Open Light</source>
      <translation>Open Light</translation>
    </message>
    <message>
      <source>Open Microphone Light</source>
      <translation>Open Microphone Light</translation>
    </message>
    <message>
      <source>Lighting effects</source>
      <translation>Lighting effects</translation>
    </message>
    <message>
      <source>Brightness</source>
      <translation>Brightness</translation>
    </message>
    <message>
      <source>Speed</source>
      <translation>Speed</translation>
    </message>
    <message>
      <source>Color selection</source>
      <translation>Color selection</translation>
    </message>
    <message>
      <source>Quick colors</source>
      <translation>Quick colors</translation>
    </message>
    <message>
      <source>Custom colors</source>
      <translation>Custom colors</translation>
    </message>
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
    <message>
      <source>Dock Light</source>
      <translation>Dock Light</translation>
    </message>
  </context>
  <context>
    <name>PropertyEQ</name>
    <message>
      <source>EQ</source>
      <translation>EQ</translation>
    </message>
    <message>
      <source>ARVELO Preset</source>
      <translation>ARVELO Preset</translation>
    </message>
    <message>
      <source>Custom EQ</source>
      <translation>Custom EQ</translation>
    </message>
    <message>
      <source>Custom</source>
      <translation>Custom</translation>
    </message>
    <message>
      <source>Save As</source>
      <translation>Save As</translation>
    </message>
    <message>
      <source>Restore</source>
      <translation>Restore Defaults</translation>
    </message>
    <message>
      <source>The adjusted EQ has not been saved. Please click the</source>
      <translation>EQ changes are unsaved. Please click</translation>
    </message>
    <message>
      <source> 'Save As' </source>
      <translation> 'Save As' </translation>
    </message>
    <message>
      <source>button to prevent data loss when switching pages.</source>
      <translation>To avoid losing data when switching pages.</translation>
    </message>
    <message>
      <source>The name already exists!</source>
      <translation>Name already exists</translation>
    </message>
    <message>
      <source>Equalizer</source>
      <translation>Equalizer</translation>
    </message>
    <message>
      <source>Equalizer tip capture</source>
      <translation>Adjust frequency bands to refine microphone tone and create a personalized vocal profile.</translation>
    </message>
    <message>
      <source>Equalizer tip render</source>
      <translation>Adjust frequency bands to fine-tune your audio. Boost lows for stronger footsteps and impact sounds, while enhancing highs for rich details and environmental cues. Create a personalized sound profile for greater immersion and improved in-game awareness.</translation>
    </message>
    <message>
      <source>When the equalizer is turned on, the onboard sound is disabled; when it is turned off, the onboard sound is automatically enabled.</source>
      <translation>Enabling the Equalizer will disable default audio effects. Disabling it will restore them.</translation>
    </message>
    <message>
      <source>This feature is only applicable to the game channel.</source>
      <translation>Game Channel only</translation>
    </message>
    <message>
      <source>Game</source>
      <translation>Game</translation>
    </message>
    <message>
      <source>Music</source>
      <translation>Music</translation>
    </message>
    <message>
      <source>Movie</source>
      <translation>Movie</translation>
    </message>
    <message>
      <source>Add Custom EQ</source>
      <translation>Add Custom EQ</translation>
    </message>
    <message>
      <source>Enter EQ name</source>
      <translation>Enter EQ name</translation>
    </message>
    <message>
      <source>Copy Failed</source>
      <translation>Copy Failed</translation>
    </message>
    <message>
      <source>No custom EQ config selected.</source>
      <translation>No custom EQ config selected.</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Part of your custom EQ file could not be read; what could be read is shown. The file was kept as %1.</source>
      <translation>Part of your custom EQ file could not be read; what could be read is shown. The file was kept as %1.</translation>
    </message>
    <message>
      <source>Your custom EQs could not be read. The file was kept as %1.</source>
      <translation>Your custom EQs could not be read. The file was kept as %1.</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>Warning</translation>
    </message>
    <message>
      <source>Your custom EQs could not be saved: %1. The file keeps the ones saved before; the program keeps your changes, marked as not saved, and saves them as soon as that is possible again.</source>
      <translation>Your custom EQs could not be saved: %1. The file keeps the ones saved before; the program keeps your changes, marked as not saved, and saves them as soon as that is possible again.</translation>
    </message>
    <message>
      <source>custom EQs: %1</source>
      <translation>custom EQs: %1</translation>
    </message>
    <message>
      <source>%1 cannot be read, so it is not written over</source>
      <translation>%1 cannot be read, so it is not written over</translation>
    </message>
    <message>
      <source>the folder %1 cannot be made (%2)</source>
      <translation>the folder %1 cannot be made (%2)</translation>
    </message>
  </context>
  <context>
    <name>PropertyLedCommon</name>
    <message>
      <source>Already</source>
      <translation>Already</translation>
    </message>
    <message>
      <source>Synchronized</source>
      <translation>Synchronized</translation>
    </message>
    <message>
      <source>If you need to modify the lighting effects of this device, please first cancel the device synchronization status.</source>
      <translation>If you need to modify the lighting effects of this device, please first cancel the device synchronization status.</translation>
    </message>
    <message>
      <source>Open Light</source>
      <translation>Open Light</translation>
    </message>
    <message>
      <source>Open Microphone Light</source>
      <translation>Open Microphone Light</translation>
    </message>
    <message>
      <source>Lighting effects</source>
      <translation>Lighting effects</translation>
    </message>
    <message>
      <source>Brightness</source>
      <translation>Brightness</translation>
    </message>
    <message>
      <source>Speed</source>
      <translation>Speed</translation>
    </message>
    <message>
      <source>Color selection</source>
      <translation>Color selection</translation>
    </message>
    <message>
      <source>Quick colors</source>
      <translation>Quick colors</translation>
    </message>
    <message>
      <source>Custom colors</source>
      <translation>Custom colors</translation>
    </message>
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
    <message>
      <source>Light</source>
      <translation>Light</translation>
    </message>
  </context>
  <context>
    <name>PropertyMicVolume</name>
    <message>
      <source>Volume</source>
      <translation>Volume</translation>
    </message>
    <message>
      <source>Magic Voice maybe not available when AI Noise Reduction is enabled.</source>
      <translation>Magic Voice may not be available while AI Noise Cancellation is enabled.</translation>
    </message>
    <message>
      <source>Enable Noise Reduction</source>
      <translation>Enable AI Noise Cancellation</translation>
    </message>
    <message>
      <source>Enable Capture Noise Reduction Tip</source>
      <translation>Suppresses background noise to isolate your voice, delivering clearer audio and minimizing environmental interference during voice capture.</translation>
    </message>
    <message>
      <source>Enable Magic Voice</source>
      <translation>Magic Voice</translation>
    </message>
    <message>
      <source>Monster</source>
      <translation>Monster</translation>
    </message>
    <message>
      <source>Cartoon</source>
      <translation>Cartoon</translation>
    </message>
    <message>
      <source>Male</source>
      <translation>Male</translation>
    </message>
    <message>
      <source>Female</source>
      <translation>Female</translation>
    </message>
    <message>
      <source>Microphone Auto Gain</source>
      <translation>Microphone Boost</translation>
    </message>
    <message>
      <source>Microphone Auto Gain tip</source>
      <translation>Enhances microphone sensitivity for a clearer, louder audio output.</translation>
    </message>
    <message>
      <source>Microphone Volume</source>
      <translation>Mic Volume</translation>
    </message>
    <message>
      <source>Microphone Volume with wire control tip</source>
      <translation>Mute/unmute microphone via the inline remote</translation>
    </message>
    <message>
      <source>Microphone Volume tip</source>
      <translation>Mic Volume</translation>
    </message>
    <message>
      <source>Monitor</source>
      <translation>Mic Monitoring</translation>
    </message>
    <message>
      <source>Monitor tip</source>
      <translation>Real-time playback of microphone input</translation>
    </message>
    <message>
      <source>Monitor Volume Left</source>
      <translation>Monitoring - Left</translation>
    </message>
    <message>
      <source>Monitor Volume Right</source>
      <translation>Monitoring - Right</translation>
    </message>
    <message>
      <source>Microphone Echo</source>
      <translation>Echo Cancellation</translation>
    </message>
    <message>
      <source>Microphone Echo tip</source>
      <translation>Eliminates echoes to improve voice and call quality.</translation>
    </message>
    <message>
      <source>Microphone Echo Level</source>
      <translation>Cancellation Level</translation>
    </message>
  </context>
  <context>
    <name>PropertyMouseDPISet</name>
    <message>
      <source>Performance Settings</source>
      <translation>Performance Settings</translation>
    </message>
    <message>
      <source>Report Rate Set</source>
      <translation>Report Rate</translation>
    </message>
    <message>
      <source>The frequency at which the mouse reports information to the computer</source>
      <translation>The frequency at which the mouse reports information to the computer</translation>
    </message>
    <message>
      <source>mode selection</source>
      <translation>Mode selection</translation>
    </message>
    <message>
      <source>Silent altitude</source>
      <translation>Lift-off distance</translation>
    </message>
    <message>
      <source>Wave control</source>
      <translation>Wave control</translation>
    </message>
    <message>
      <source>Correct the wavy jitter</source>
      <translation>Correct the wavy jitter</translation>
    </message>
    <message>
      <source>Linear Correction</source>
      <translation>Linear Correction</translation>
    </message>
    <message>
      <source>Correct the straight line trajectory</source>
      <translation>Correct the straight line trajectory</translation>
    </message>
    <message>
      <source>Motion Sync</source>
      <translation>Motion Sync</translation>
    </message>
    <message>
      <source>Smooth correction algorithm</source>
      <translation>Smooth correction algorithm</translation>
    </message>
    <message>
      <source>Peak Performance</source>
      <translation>Peak Performance</translation>
    </message>
    <message>
      <source>The sensor LED is highlighAnglesnapping in maximum performans</source>
      <translation>The sensor LED stays fully lit for maximum performance</translation>
    </message>
    <message>
      <source>Min</source>
      <translation>Min</translation>
    </message>
    <message>
      <source>s</source>
      <translation>s</translation>
    </message>
    <message>
      <source>Fury Mode</source>
      <translation>Fury Mode</translation>
    </message>
    <message>
      <source>The sensor's scanning frame rate is 20,000 frames per second. The high frame rate enables more precise mouse positioning, but it also results in higher power consumption.</source>
      <translation>The sensor's scanning frame rate is 20,000 frames per second. The high frame rate enables more precise mouse positioning, but it also results in higher power consumption.</translation>
    </message>
    <message>
      <source>DPI Quantity</source>
      <translation>DPI Levels</translation>
    </message>
    <message>
      <source>Adjustable parameters</source>
      <translation>Adjustable parameters</translation>
    </message>
    <message>
      <source>The DPI sensitivity of the mouse can be adjusted in the driver settings. When using the mouse, you can quickly switch the sensitivity by pressing the DPI key.</source>
      <translation>The DPI sensitivity of the mouse can be adjusted in the driver settings. When using the mouse, you can quickly switch the sensitivity by pressing the DPI key.</translation>
    </message>
    <message>
      <source>Slow</source>
      <translation>Slow</translation>
    </message>
    <message>
      <source>Quick</source>
      <translation>Fast</translation>
    </message>
  </context>
  <context>
    <name>PropertyMouseOtherSet</name>
    <message>
      <source>System Mouse Property</source>
      <translation>System Mouse Property</translation>
    </message>
    <message>
      <source>Built-in Settings</source>
      <translation>Built-in Settings</translation>
    </message>
    <message>
      <source>Sleep Mode</source>
      <translation>Sleep Mode</translation>
    </message>
    <message>
      <source>Mouse sleep time after stopping</source>
      <translation>Mouse sleep time after stopping</translation>
    </message>
    <message>
      <source>Min</source>
      <translation>Min</translation>
    </message>
    <message>
      <source>Other</source>
      <translation>Other</translation>
    </message>
    <message>
      <source>Mouse properties</source>
      <translation>Mouse properties</translation>
    </message>
    <message>
      <source>Advanced Setup</source>
      <translation>Advanced Setup</translation>
    </message>
    <message>
      <source>Long-distance mode</source>
      <translation>Long-distance mode</translation>
    </message>
    <message>
      <source>In the long-distance mode,&lt;br&gt; the distance is farther and the anti-interference ability is stronger. However, the corresponding working current will increase and the usage time will be shortened.</source>
      <translation>In the long-distance mode,&lt;br&gt; the distance is farther and the anti-interference ability is stronger. However, the corresponding working current will increase and the usage time will be shortened.</translation>
    </message>
    <message>
      <source>Set Default</source>
      <translation>Set Default</translation>
    </message>
    <message>
      <source>Device Info</source>
      <translation>Device Info</translation>
    </message>
    <message>
      <source>Receiver Firmware Version</source>
      <translation>Receiver Firmware Version</translation>
    </message>
    <message>
      <source>Mouse Firmware Version</source>
      <translation>Mouse Firmware Version</translation>
    </message>
    <message>
      <source>Reset Device</source>
      <translation>Reset Device</translation>
    </message>
    <message>
      <source>Hint</source>
      <translation>Hint</translation>
    </message>
    <message>
      <source>The device has returned to its default settings.</source>
      <translation>The device has returned to its default settings.</translation>
    </message>
    <message>
      <source>The device could not be returned to its default settings.</source>
      <translation>The device could not be returned to its default settings.</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>The system's mouse settings could not be opened: no mouse settings program of the desktop could be started.</source>
      <translation>The system's mouse settings could not be opened: no mouse settings program of the desktop could be started.</translation>
    </message>
  </context>
  <context>
    <name>PropertyVolume</name>
    <message>
      <source>Volume</source>
      <translation>Volume</translation>
    </message>
    <message>
      <source>Volume adjustment</source>
      <translation>Volume</translation>
    </message>
    <message>
      <source>Volume adjustment tip</source>
      <translation>Adjust Volume</translation>
    </message>
    <message>
      <source>Front volume adjustment</source>
      <translation>Front Volume</translation>
    </message>
    <message>
      <source>Front volume adjustment tip</source>
      <translation>Adjust the volume of the left and right front channels separately.</translation>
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
      <source>Chat Volume adjustment</source>
      <translation>Call Channel</translation>
    </message>
    <message>
      <source>Chat Volume adjustment tip</source>
      <translation>Voice Chat Channel</translation>
    </message>
    <message>
      <source>Game Volume adjustment</source>
      <translation>Game Channel</translation>
    </message>
    <message>
      <source>Game Volume adjustment tip</source>
      <translation>Game/Music Channel</translation>
    </message>
    <message>
      <source>Enable Noise Reduction</source>
      <translation>Enable AI Noise Cancellation</translation>
    </message>
    <message>
      <source>Enable Render Noise Reduction Tip</source>
      <translation>Suppresses background noise in what you hear, so voices and game sounds come through clearly.</translation>
    </message>
    <message>
      <source>Enable Game Noise Reduction</source>
      <translation>Game Channel AI Noise Cancellation</translation>
    </message>
    <message>
      <source>Enable Chat Noise Reduction</source>
      <translation>Chat Channel AI Noise Cancellation</translation>
    </message>
    <message>
      <source>This feature is only applicable to the chat channel.</source>
      <translation>Chat Channel only</translation>
    </message>
    <message>
      <source>Smart volume</source>
      <translation>Smart Volume</translation>
    </message>
    <message>
      <source>Smart volume tip</source>
      <translation>Keeps loud and quiet passages at an even level, so you no longer reach for the volume.</translation>
    </message>
    <message>
      <source>Audio brilliant</source>
      <translation>Audio Brilliance</translation>
    </message>
    <message>
      <source>Audio brilliant tip</source>
      <translation>Restores the high-frequency detail that compression loses, for a brighter, crisper sound.</translation>
    </message>
    <message>
      <source>Dynamic bass</source>
      <translation>Dynamic Bass</translation>
    </message>
    <message>
      <source>Dynamic bass tip</source>
      <translation>Strengthens low frequencies below the cut-off frequency for deeper, punchier bass.</translation>
    </message>
    <message>
      <source>Voice clarity</source>
      <translation>Voice Clarity</translation>
    </message>
    <message>
      <source>Voice clarity tip</source>
      <translation>Optimize voice frequencies while reducing background interference to ensure pure, articulate speech capture.</translation>
    </message>
    <message>
      <source>Smart volume level</source>
      <translation>Smart Volume Level</translation>
    </message>
    <message>
      <source>Smart volume mode</source>
      <translation>Smart Volume Mode</translation>
    </message>
    <message>
      <source>Music</source>
      <translation>Music</translation>
    </message>
    <message>
      <source>High Dynamic</source>
      <translation>High Dynamic</translation>
    </message>
    <message>
      <source>Speech</source>
      <translation>Speech</translation>
    </message>
    <message>
      <source>Low Dynamic</source>
      <translation>Low Dynamic</translation>
    </message>
    <message>
      <source>Audio brilliant level</source>
      <translation>Audio Brilliance Level</translation>
    </message>
    <message>
      <source>Dynamic bass level</source>
      <translation>Dynamic Bass Level</translation>
    </message>
    <message>
      <source>Cut off frequency</source>
      <translation>Cut-off Frequency</translation>
    </message>
    <message>
      <source>Voice clarity level</source>
      <translation>Voice Clarity Level</translation>
    </message>
    <message>
      <source>Noise suppression level</source>
      <translation>Noise Suppression Level</translation>
    </message>
  </context>
  <context>
    <name>PropertyVolumeObelyx</name>
    <message>
      <source>Volume</source>
      <translation>Volume</translation>
    </message>
    <message>
      <source>Volume adjustment</source>
      <translation>Volume</translation>
    </message>
    <message>
      <source>Microphone Volume</source>
      <translation>Mic Volume</translation>
    </message>
  </context>
  <context>
    <name>OpenInBrowser</name>
    <message>
      <source>Cannot open a web browser</source>
      <translation>Cannot open a web browser</translation>
    </message>
    <message>
      <source>Please open this address in your browser:</source>
      <translation>Please open this address in your browser:</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
  </context>
  <context>
    <name>ProgramLifecycle</name>
    <message>
      <source>Warning</source>
      <translation>Warning</translation>
    </message>
    <message>
      <source>The log cannot be written: %1. The program goes on without a log.</source>
      <translation>The log cannot be written: %1. The program goes on without a log.</translation>
    </message>
    <message>
      <source>Your folder %1 was moved, replaced or removed while the program ran. From now on this run keeps your data in the folder that stands at %1 now, as the next start reads it.</source>
      <translation>Your folder %1 was moved, replaced or removed while the program ran. From now on this run keeps your data in the folder that stands at %1 now, as the next start reads it.</translation>
    </message>
    <message>
      <source>Your folder %1 was moved or replaced while the program ran, and what stands at its place now is not used: %2. This run keeps your data in the folder it opened at start, which is now %3.</source>
      <translation>Your folder %1 was moved or replaced while the program ran, and what stands at its place now is not used: %2. This run keeps your data in the folder it opened at start, which is now %3.</translation>
    </message>
    <message>
      <source>Your folder %1 was removed while the program ran and cannot be made again: %2. Your changes are kept only until the program ends.</source>
      <translation>Your folder %1 was removed while the program ran and cannot be made again: %2. Your changes are kept only until the program ends.</translation>
    </message>
    <message>
      <source>The settings could not be saved to %1: %2. The changes are kept while the program runs and saved as soon as that is possible.</source>
      <translation>The settings could not be saved to %1: %2. The changes are kept while the program runs and saved as soon as that is possible.</translation>
    </message>
    <message>
      <source>The shared package folder %1 belongs to the user %2, who can rename or remove the other members' packages in it. Ask root to create it for the group: install -d -g %3 -m 3775 %1</source>
      <translation>The shared package folder %1 belongs to the user %2, who can rename or remove the other members' packages in it. Ask root to create it for the group: install -d -g %3 -m 3775 %1</translation>
    </message>
    <message>
      <source>Your settings file %1 is a link into a folder that other users can change (%2), so the program does not follow it. The link could not be moved aside: the settings of this run are not saved.</source>
      <translation>Your settings file %1 is a link into a folder that other users can change (%2), so the program does not follow it. The link could not be moved aside: the settings of this run are not saved.</translation>
    </message>
    <message>
      <source>Your settings file %1 is a link into a folder that other users can change (%2), so the program does not follow it. The link was kept as %3, and default settings are used.</source>
      <translation>Your settings file %1 is a link into a folder that other users can change (%2), so the program does not follow it. The link was kept as %3, and default settings are used.</translation>
    </message>
    <message>
      <source>Your settings file %1 is a link to %2, which cannot be used (%3) and could not be kept aside. The link and what it leads to are left as they are: the settings of this run are not saved.</source>
      <translation>Your settings file %1 is a link to %2, which cannot be used (%3) and could not be kept aside. The link and what it leads to are left as they are: the settings of this run are not saved.</translation>
    </message>
    <message>
      <source>The shared package folder %1 is a link, made by the user %2, that can lead to other files, your own among them. The program does not follow it and keeps the packages in your own folder. Ask root to remove it and create the folder for the group: install -d -g %3 -m 3775 %1</source>
      <translation>The shared package folder %1 is a link, made by the user %2, that can lead to other files, your own among them. The program does not follow it and keeps the packages in your own folder. Ask root to remove it and create the folder for the group: install -d -g %3 -m 3775 %1</translation>
    </message>
    <message>
      <source>The shared package folder %1 is not a folder. The program does not use it and keeps the packages in your own folder. Ask root to remove it and create the folder for the group: install -d -g %2 -m 3775 %1</source>
      <translation>The shared package folder %1 is not a folder. The program does not use it and keeps the packages in your own folder. Ask root to remove it and create the folder for the group: install -d -g %2 -m 3775 %1</translation>
    </message>
    <message>
      <source>The shared package folder %1 belongs to the user %2, who can rename or remove the packages in it. The program does not use it and keeps the packages in your own folder. Ask root to create it for the group: install -d -g %3 -m 3775 %1</source>
      <translation>The shared package folder %1 belongs to the user %2, who can rename or remove the packages in it. The program does not use it and keeps the packages in your own folder. Ask root to create it for the group: install -d -g %3 -m 3775 %1</translation>
    </message>
    <message>
      <source>The folder %1 is not used: %2. Nothing is read from it or written to it while the program runs.</source>
      <translation>The folder %1 is not used: %2. Nothing is read from it or written to it while the program runs.</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>No log is written there either: the program goes on without a log.</source>
      <translation>No log is written there either: the program goes on without a log.</translation>
    </message>
    <message>
      <source>Your data folder %1 is not used: %2. Nothing is read from it, written to it or installed from it: the program runs with default settings, and this run keeps your settings only until it ends.</source>
      <translation>Your data folder %1 is not used: %2. Nothing is read from it, written to it or installed from it: the program runs with default settings, and this run keeps your settings only until it ends.</translation>
    </message>
    <message>
      <source>%1
Then start the program again.</source>
      <translation>%1
Then start the program again.</translation>
    </message>
  </context>
  <context>
    <name>CustomEQItem</name>
    <message>
      <source> (not saved)</source>
      <translation> (not saved)</translation>
    </message>
    <message>
      <source>Not saved: %1</source>
      <translation>Not saved: %1</translation>
    </message>
  </context>
  <context>
    <name>SafeFile</name>
    <message>
      <source>another user's file (user id %1), which the program does not take as its own</source>
      <translation>another user's file (user id %1), which the program does not take as its own</translation>
    </message>
    <message>
      <source>a file with %1 names (a hard link), which another user may reach too; remove the other names or copy it</source>
      <translation>a file with %1 names (a hard link), which another user may reach too; remove the other names or copy it</translation>
    </message>
    <message>
      <source>a file others may change (mode %1); mend: chmod go-w</source>
      <translation>a file others may change (mode %1); mend: chmod go-w</translation>
    </message>
    <message>
      <source>no such file</source>
      <translation>no such file</translation>
    </message>
    <message>
      <source>a symbolic link</source>
      <translation>a symbolic link</translation>
    </message>
    <message>
      <source>a folder</source>
      <translation>a folder</translation>
    </message>
    <message>
      <source>a FIFO</source>
      <translation>a FIFO</translation>
    </message>
    <message>
      <source>a socket</source>
      <translation>a socket</translation>
    </message>
    <message>
      <source>a device node</source>
      <translation>a device node</translation>
    </message>
    <message>
      <source>not a regular file</source>
      <translation>not a regular file</translation>
    </message>
    <message>
      <source>%1 bytes, more than %2</source>
      <translation>%1 bytes, more than %2</translation>
    </message>
    <message>
      <source>grew past %1 bytes while read</source>
      <translation>grew past %1 bytes while read</translation>
    </message>
    <message>
      <source>a symbolic link not followed: %1</source>
      <translation>a symbolic link not followed: %1</translation>
    </message>
    <message>
      <source>Cannot read %1: %2</source>
      <translation>Cannot read %1: %2</translation>
    </message>
    <message>
      <source>it leads to a folder</source>
      <translation>it leads to a folder</translation>
    </message>
    <message>
      <source>it leads to a FIFO</source>
      <translation>it leads to a FIFO</translation>
    </message>
    <message>
      <source>it leads to %1 bytes, more than %2</source>
      <translation>it leads to %1 bytes, more than %2</translation>
    </message>
    <message>
      <source>it leads to no regular file</source>
      <translation>it leads to no regular file</translation>
    </message>
    <message>
      <source>%1 grew past %2 bytes while copied</source>
      <translation>%1 grew past %2 bytes while copied</translation>
    </message>
    <message>
      <source>Cannot create a temporary file for</source>
      <translation>Cannot create a temporary file for</translation>
    </message>
    <message>
      <source>Cannot set the mode of the temporary file for</source>
      <translation>Cannot set the mode of the temporary file for</translation>
    </message>
    <message>
      <source>Cannot write</source>
      <translation>Cannot write</translation>
    </message>
    <message>
      <source>Cannot flush</source>
      <translation>Cannot flush</translation>
    </message>
    <message>
      <source>Cannot replace</source>
      <translation>Cannot replace</translation>
    </message>
    <message>
      <source>Cannot check the folder of</source>
      <translation>Cannot check the folder of</translation>
    </message>
    <message>
      <source>Cannot read the symbolic link</source>
      <translation>Cannot read the symbolic link</translation>
    </message>
    <message>
      <source>The symbolic link names a folder:</source>
      <translation>The symbolic link names a folder:</translation>
    </message>
    <message>
      <source>Too many symbolic links to follow from</source>
      <translation>Too many symbolic links to follow from</translation>
    </message>
    <message>
      <source>Cannot open the folder that the symbolic link points into from</source>
      <translation>Cannot open the folder that the symbolic link points into from</translation>
    </message>
    <message>
      <source>%1, so nothing is read or written there:</source>
      <translation>%1, so nothing is read or written there:</translation>
    </message>
    <message>
      <source>not a regular file: a device; %1</source>
      <translation>not a regular file: a device; %1</translation>
    </message>
  </context>
  <context>
    <name>OwnFolders</name>
    <message>
      <source>other users can write in %1</source>
      <translation>other users can write in %1</translation>
    </message>
    <message>
      <source>the folder %1 is not open yet, so nothing in it is reached</source>
      <translation>the folder %1 is not open yet, so nothing in it is reached</translation>
    </message>
    <message>
      <source>the folder %1 is not used (%2)</source>
      <translation>the folder %1 is not used (%2)</translation>
    </message>
    <message>
      <source>Cannot open the folder</source>
      <translation>Cannot open the folder</translation>
    </message>
    <message>
      <source>Cannot open the folder of</source>
      <translation>Cannot open the folder of</translation>
    </message>
    <message>
      <source>Cannot open the folder above</source>
      <translation>Cannot open the folder above</translation>
    </message>
    <message>
      <source>Cannot open</source>
      <translation>Cannot open</translation>
    </message>
    <message>
      <source>Cannot create the folder</source>
      <translation>Cannot create the folder</translation>
    </message>
    <message>
      <source>Cannot read the symbolic link</source>
      <translation>Cannot read the symbolic link</translation>
    </message>
    <message>
      <source>Too many symbolic links to follow from</source>
      <translation>Too many symbolic links to follow from</translation>
    </message>
    <message>
      <source>%1 lies in %2, where other users can replace it</source>
      <translation>%1 lies in %2, where other users can replace it</translation>
    </message>
    <message>
      <source>%1 on the way is a link in %2, where other users can replace it</source>
      <translation>%1 on the way is a link in %2, where other users can replace it</translation>
    </message>
    <message>
      <source>Not an absolute folder:</source>
      <translation>Not an absolute folder:</translation>
    </message>
    <message>
      <source>%1 belongs to the user %2</source>
      <translation>%1 belongs to the user %2</translation>
    </message>
    <message>
      <source>every user may write in %1</source>
      <translation>every user may write in %1</translation>
    </message>
    <message>
      <source>the group %2 may write in %1, and the account database does not show that group as yours alone</source>
      <translation>the group %2 may write in %1, and the account database does not show that group as yours alone</translation>
    </message>
    <message>
      <source>the group %2 may write in %1, and %3 is in that group</source>
      <translation>the group %2 may write in %1, and %3 is in that group</translation>
    </message>
    <message>
      <source>an access list entry of %1 lets the user %2 write in it</source>
      <translation>an access list entry of %1 lets the user %2 write in it</translation>
    </message>
    <message>
      <source>an access list entry of %1 lets the group %2 write in it, and the account database does not show that group as yours alone</source>
      <translation>an access list entry of %1 lets the group %2 write in it, and the account database does not show that group as yours alone</translation>
    </message>
    <message>
      <source>an access list entry of %1 lets the group %2 write in it, and %3 is in that group</source>
      <translation>an access list entry of %1 lets the group %2 write in it, and %3 is in that group</translation>
    </message>
    <message>
      <source>%1 on the way is a link of another user, %2</source>
      <translation>%1 on the way is a link of another user, %2</translation>
    </message>
    <message>
      <source>%1 belongs to another user, %2</source>
      <translation>%1 belongs to another user, %2</translation>
    </message>
    <message>
      <source>%1: %2</source>
      <translation>%1: %2</translation>
    </message>
    <message>
      <source>Remove that link (or ask %2 or root to remove it) and make the folder yourself: rm %1</source>
      <translation>Remove that link (or ask %2 or root to remove it) and make the folder yourself: rm %1</translation>
    </message>
    <message>
      <source>Move the folder to a place of your own, such as your home folder, or ask %2 or root to hand %1 over to you.</source>
      <translation>Move the folder to a place of your own, such as your home folder, or ask %2 or root to hand %1 over to you.</translation>
    </message>
    <message>
      <source>To mend it, run: chmod o-w %1</source>
      <translation>To mend it, run: chmod o-w %1</translation>
    </message>
    <message>
      <source>To mend it, run: chmod g-w %1</source>
      <translation>To mend it, run: chmod g-w %1</translation>
    </message>
    <message>
      <source>To mend it, run: setfacl -x u:%2 %1</source>
      <translation>To mend it, run: setfacl -x u:%2 %1</translation>
    </message>
    <message>
      <source>To mend it, run: setfacl -x g:%2 %1</source>
      <translation>To mend it, run: setfacl -x g:%2 %1</translation>
    </message>
    <message>
      <source>%1 %2: %3</source>
      <translation>%1 %2: %3</translation>
    </message>
    <message>
      <source>the access list of %1 cannot be read</source>
      <translation>the access list of %1 cannot be read</translation>
    </message>
    <message>
      <source>To mend it, run: setfacl -b %1</source>
      <translation>To mend it, run: setfacl -b %1</translation>
    </message>
  </context>
  <context>
    <name>SimulatedDevices</name>
    <message>
      <source>simulated devices: %1</source>
      <translation>simulated devices: %1</translation>
    </message>
  </context>
  <context>
    <name>StoredSettings</name>
    <message>
      <source>its working copy was removed and cannot be made again</source>
      <translation>its working copy was removed and cannot be made again</translation>
    </message>
    <message>
      <source>its working copy keeps changing under the run</source>
      <translation>its working copy keeps changing under the run</translation>
    </message>
    <message>
      <source>no error</source>
      <translation>no error</translation>
    </message>
    <message>
      <source>access error</source>
      <translation>access error</translation>
    </message>
    <message>
      <source>format error</source>
      <translation>format error</translation>
    </message>
    <message>
      <source>%1 of %2 keys read back</source>
      <translation>%1 of %2 keys read back</translation>
    </message>
    <message>
      <source>the key %1 did not read back</source>
      <translation>the key %1 did not read back</translation>
    </message>
    <message>
      <source>the value of %1 did not read back as set</source>
      <translation>the value of %1 did not read back as set</translation>
    </message>
    <message>
      <source>the settings could not be made in %1: %2</source>
      <translation>the settings could not be made in %1: %2</translation>
    </message>
    <message>
      <source>the settings made in %1 cannot be checked: %2</source>
      <translation>the settings made in %1 cannot be checked: %2</translation>
    </message>
    <message>
      <source>the settings made in %1 did not read back whole (%2)</source>
      <translation>the settings made in %1 did not read back whole (%2)</translation>
    </message>
    <message>
      <source>no private folder for its working copy</source>
      <translation>no private folder for its working copy</translation>
    </message>
    <message>
      <source>its working copy cannot be made: %1</source>
      <translation>its working copy cannot be made: %1</translation>
    </message>
  </context>
  <context>
    <name>StoredFile</name>
    <message>
      <source>%1 cannot be used (%2) and could not be moved aside, so it is not written over</source>
      <translation>%1 cannot be used (%2) and could not be moved aside, so it is not written over</translation>
    </message>
  </context>
  <context>
    <name>MacroFile</name>
    <message>
      <source>no macro</source>
      <translation>no macro</translation>
    </message>
    <message>
      <source>The name %1 cannot be a file name</source>
      <translation>The name %1 cannot be a file name</translation>
    </message>
    <message>
      <source>The folder %1 cannot be made: %2</source>
      <translation>The folder %1 cannot be made: %2</translation>
    </message>
  </context>
  <context>
    <name>ResourcePackage</name>
    <message>
      <source>Filelist file opening failed.</source>
      <translation>Filelist file opening failed.</translation>
    </message>
    <message>
      <source>Filelist parse failed. #1</source>
      <translation>Filelist parse failed. #1</translation>
    </message>
    <message>
      <source>Filelist parse failed. #2</source>
      <translation>Filelist parse failed. #2</translation>
    </message>
    <message>
      <source>Filelist device unknown</source>
      <translation>Filelist device unknown</translation>
    </message>
    <message>
      <source>Filelist device error: %1 not match with %2</source>
      <translation>Filelist device error: %1 not match with %2</translation>
    </message>
    <message>
      <source>Filelist version unknown</source>
      <translation>Filelist version unknown</translation>
    </message>
    <message>
      <source>Filelist version error</source>
      <translation>Filelist version error</translation>
    </message>
    <message>
      <source>Check cancelled.</source>
      <translation>Check cancelled.</translation>
    </message>
    <message>
      <source>File miss: %1</source>
      <translation>File miss: %1</translation>
    </message>
  </context>
  <context>
    <name>LogSetup</name>
    <message>
      <source>the folder %1 does not exist</source>
      <translation>the folder %1 does not exist</translation>
    </message>
    <message>
      <source>%1 is not a folder</source>
      <translation>%1 is not a folder</translation>
    </message>
    <message>
      <source>%1 belongs to another user</source>
      <translation>%1 belongs to another user</translation>
    </message>
    <message>
      <source>%1 is not a regular file</source>
      <translation>%1 is not a regular file</translation>
    </message>
    <message>
      <source>%1: %2</source>
      <translation>%1: %2</translation>
    </message>
    <message>
      <source>%1 cannot be opened for appending</source>
      <translation>%1 cannot be opened for appending</translation>
    </message>
  </context>
</TS>
