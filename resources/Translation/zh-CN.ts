<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
  <context>
    <name>ACInputBox</name>
    <message>
      <source>Save</source>
      <translation>保存</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Input can not be empty!</source>
      <translation>输入不能为空！</translation>
    </message>
    <message>
      <source>The name already exists!</source>
      <translation>名称已存在！</translation>
    </message>
  </context>
  <context>
    <name>ARVELOConnect</name>
    <message>
      <source>Exit ARVELO</source>
      <translation>退出 ARVELO</translation>
    </message>
    <message>
      <source>Home</source>
      <translation>首页</translation>
    </message>
    <message>
      <source>Config</source>
      <translation>配置</translation>
    </message>
    <message>
      <source>Light</source>
      <translation>灯效</translation>
    </message>
    <message>
      <source>Home tip</source>
      <translation>查看和设置已连接的设备</translation>
    </message>
    <message>
      <source>Config tip</source>
      <translation>为多个设备统一设置</translation>
    </message>
    <message>
      <source>Light tip</source>
      <translation>为多个设备统一灯效</translation>
    </message>
    <message>
      <source>Please insert the device</source>
      <translation>请接入设备</translation>
    </message>
    <message>
      <source>At least one device is required to enable Light Sync</source>
      <translation>至少需要连接一个设备才能启用灯效同步</translation>
    </message>
    <message>
      <source>Upgrade</source>
      <translation>升级</translation>
    </message>
    <message>
      <source>The device is upgrading and cannot exit ARVELO until the process is complete.</source>
      <translation>设备正在升级，升级完成前无法退出 ARVELO。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Driver Installation</source>
      <translation>驱动安装</translation>
    </message>
    <message>
      <source>A driver installation is in progress and cannot exit ARVELO until the process is complete.</source>
      <translation>驱动正在安装，安装完成前无法退出 ARVELO。</translation>
    </message>
    <message>
      <source>Tip</source>
      <translation>提示</translation>
    </message>
    <message>
      <source>ARVELO has been minimized to the tray.</source>
      <translation>ARVELO 已最小化到托盘。</translation>
    </message>
    <message>
      <source>Not saved</source>
      <translation>未保存</translation>
    </message>
    <message>
      <source>Some of your changes could not be saved: %1. Quit anyway?</source>
      <translation>您的部分更改无法保存：%1。仍要退出吗？</translation>
    </message>
    <message>
      <source>the settings you changed, as your data folder %1 is not used</source>
      <translation>您更改的设置（您的数据文件夹 %1 未被使用）</translation>
    </message>
    <message>
      <source>settings: %1</source>
      <translation>设置：%1</translation>
    </message>
    <message>
      <source>A firmware upgrade is being written to the device. ARVELO ends as soon as it is finished; do not unplug the device.</source>
      <translation>正在向设备写入固件升级。写入完成后 ARVELO 将立即退出；请勿拔出设备。</translation>
    </message>
    <message>
      <source>Yes</source>
      <translation>是</translation>
    </message>
    <message>
      <source>No</source>
      <translation>否</translation>
    </message>
  </context>
  <context>
    <name>ColorPicker</name>
    <message>
      <source>Hint</source>
      <translation>提示</translation>
    </message>
    <message>
      <source>This session does not allow reading the screen, so no colour can be taken from it.</source>
      <translation>当前会话不允许读取屏幕，无法从屏幕取色。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
  </context>
  <context>
    <name>ColorSetQDialog</name>
    <message>
      <source>ARVELO Lighting selection</source>
      <translation>ARVELO 灯光选择</translation>
    </message>
    <message>
      <source>Color selection</source>
      <translation>颜色选择</translation>
    </message>
    <message>
      <source>Custom colors</source>
      <translation>自定义颜色</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Sure</source>
      <translation>确定</translation>
    </message>
  </context>
  <context>
    <name>ConnectDialog</name>
    <message>
      <source>Connecting to device</source>
      <translation>正在连接设备</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
  </context>
  <context>
    <name>CustomEditDelegate</name>
    <message>
      <source>只允许输入字母、数字、中文、空格、-、_</source>
      <translation>只允许输入字母、数字、中文、空格、-、_</translation>
    </message>
  </context>
  <context>
    <name>DPIButton</name>
    <message>
      <source>Current DPI</source>
      <translation>当前 DPI</translation>
    </message>
  </context>
  <context>
    <name>DevListView</name>
    <message>
      <source>No device currently connected</source>
      <translation>当前没有已连接的设备</translation>
    </message>
    <message>
      <source>None of the devices support driver connection via Bluetooth mode. Some wireless devices support connection through 2.4G mode or sound card mode. For detailed information, please consult customer service.</source>
      <translation>所有设备均不支持在蓝牙模式下连接驱动。部分无线设备支持通过 2.4G 模式或声卡模式连接。详情请咨询客服。</translation>
    </message>
    <message>
      <source>Settings</source>
      <translation>设置</translation>
    </message>
    <message>
      <source>Firmware upgrade</source>
      <translation>固件升级</translation>
    </message>
  </context>
  <context>
    <name>DeviceItemView</name>
    <message>
      <source>Resource waiting to download</source>
      <translation>资源等待下载</translation>
    </message>
    <message>
      <source>Requesting download link</source>
      <translation>正在获取下载链接</translation>
    </message>
    <message>
      <source>Resource downloading</source>
      <translation>资源下载中</translation>
    </message>
    <message>
      <source>Resource unzipping</source>
      <translation>资源解压中</translation>
    </message>
    <message>
      <source>Resource installing</source>
      <translation>资源安装中</translation>
    </message>
    <message>
      <source>New driver found</source>
      <translation>发现新驱动</translation>
    </message>
    <message>
      <source>Resource download failed</source>
      <translation>资源下载失败</translation>
    </message>
    <message>
      <source>Authorize to install the driver</source>
      <translation>授权安装驱动</translation>
    </message>
    <message>
      <source>The driver installer cannot enter your home folder</source>
      <translation>驱动安装程序无法进入您的主文件夹</translation>
    </message>
    <message>
      <source>The driver installer cannot enter your home folder with your own rights, so nothing was installed. Check the owner and permissions of your home folder and of its mount, then click to try again.</source>
      <translation>驱动安装程序无法以您自己的权限进入您的主文件夹，因此未安装任何内容。请检查主文件夹及其挂载的所有者和权限，然后点击重试。</translation>
    </message>
    <message>
      <source>Driver Install Failed</source>
      <translation>驱动安装失败</translation>
    </message>
    <message>
      <source>Driver Installing</source>
      <translation>驱动安装中</translation>
    </message>
    <message>
      <source>Device Connecting</source>
      <translation>设备连接中</translation>
    </message>
    <message>
      <source>Click to upgrade the Strelvo firmware</source>
      <translation>点击升级 Strelvo 固件</translation>
    </message>
    <message>
      <source>Connection timed out</source>
      <translation>连接超时</translation>
    </message>
    <message>
      <source>The device firmware version is too old</source>
      <translation>设备固件版本过低</translation>
    </message>
    <message>
      <source>The application version is too old</source>
      <translation>软件版本过低</translation>
    </message>
    <message>
      <source>The dongle firmware version is too old</source>
      <translation>接收器固件版本过低</translation>
    </message>
    <message>
      <source>Dongle not connect to mouse</source>
      <translation>接收器未连接鼠标</translation>
    </message>
    <message>
      <source>Dongle not connect to headSet</source>
      <translation>接收器未连接耳机</translation>
    </message>
    <message>
      <source>Dongle not connect to speaker</source>
      <translation>接收器未连接音箱</translation>
    </message>
    <message>
      <source>Dongle not connect</source>
      <translation>接收器未连接设备</translation>
    </message>
    <message>
      <source>Device sleep</source>
      <translation>设备已休眠</translation>
    </message>
    <message>
      <source>Unknown error</source>
      <translation>未知错误</translation>
    </message>
    <message>
      <source>Device not connected</source>
      <translation>设备未连接</translation>
    </message>
    <message>
      <source>Connection failed</source>
      <translation>连接失败</translation>
    </message>
    <message>
      <source>Please ensure that the device is powered on and correctly connected to the computer.</source>
      <translation>请确认设备已开机并正确连接到电脑。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Please make sure the device is powered on, switched to 2.4G or wired mode, and properly connected to the computer. You can also try updating the device's firmware for the best experience.</source>
      <translation>请确认设备已开机、切换到 2.4G 或有线模式并正确连接到电脑。也可以尝试升级设备固件以获得最佳体验。</translation>
    </message>
    <message>
      <source>Update firmware</source>
      <translation>升级固件</translation>
    </message>
    <message>
      <source>Got it</source>
      <translation>知道了</translation>
    </message>
    <message>
      <source>The application version may be too old to be compatible with the latest device firmware, please try updating the application.</source>
      <translation>软件版本可能过低，无法兼容最新的设备固件，请尝试升级软件。</translation>
    </message>
    <message>
      <source>Check for updates</source>
      <translation>检查更新</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Please make sure the device is powered on, switched to 2.4G or wired mode, and properly connected to the computer.</source>
      <translation>请确认设备已开机、切换到 2.4G 或有线模式并正确连接到电脑。</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>警告</translation>
    </message>
    <message>
      <source>Can not connect to device!</source>
      <translation>无法连接设备！</translation>
    </message>
    <message>
      <source>Repair</source>
      <translation>修复</translation>
    </message>
    <message>
      <source>Diagnostic issue</source>
      <translation>问题诊断</translation>
    </message>
    <message>
      <source>Not enough disk space for the resources</source>
      <translation>磁盘空间不足，无法安装资源</translation>
    </message>
  </context>
  <context>
    <name>DeviceMgr</name>
    <message>
      <source>Constant</source>
      <translation>常亮</translation>
    </message>
    <message>
      <source>Breathe</source>
      <translation>呼吸</translation>
    </message>
    <message>
      <source>Repeat Color</source>
      <translation>循环变色</translation>
    </message>
    <message>
      <source>Blink Slow</source>
      <translation>慢闪</translation>
    </message>
    <message>
      <source>Blink Fast</source>
      <translation>快闪</translation>
    </message>
    <message>
      <source>Heart Beat</source>
      <translation>心跳</translation>
    </message>
    <message>
      <source>Rainbow</source>
      <translation>彩虹</translation>
    </message>
    <message>
      <source>Racing Horse</source>
      <translation>跑马灯</translation>
    </message>
    <message>
      <source>Gradient</source>
      <translation>渐变</translation>
    </message>
    <message>
      <source>Halo</source>
      <translation>光环</translation>
    </message>
    <message>
      <source>Flowing Light</source>
      <translation>流光</translation>
    </message>
    <message>
      <source>Rolling Clouds</source>
      <translation>流云</translation>
    </message>
    <message>
      <source>Lava</source>
      <translation>熔岩</translation>
    </message>
    <message>
      <source>Starry Sky</source>
      <translation>星空</translation>
    </message>
    <message>
      <source>Radio Waves</source>
      <translation>电波</translation>
    </message>
    <message>
      <source>Light Trails</source>
      <translation>光迹</translation>
    </message>
    <message>
      <source>Star Ring</source>
      <translation>星环</translation>
    </message>
    <message>
      <source>Ocean Waves</source>
      <translation>海浪</translation>
    </message>
    <message>
      <source>Rhythmic</source>
      <translation>律动</translation>
    </message>
    <message>
      <source>Illusion Halo</source>
      <translation>幻影光环</translation>
    </message>
    <message>
      <source>Sunset Glow</source>
      <translation>晚霞</translation>
    </message>
    <message>
      <source>Shooting Star</source>
      <translation>流星</translation>
    </message>
    <message>
      <source>Campfire</source>
      <translation>篝火</translation>
    </message>
    <message>
      <source>Color Blocks</source>
      <translation>色块</translation>
    </message>
    <message>
      <source>Neon</source>
      <translation>霓虹</translation>
    </message>
    <message>
      <source>Hacker</source>
      <translation>黑客</translation>
    </message>
    <message>
      <source>HeadSet</source>
      <translation>耳机</translation>
    </message>
    <message>
      <source>Speaker</source>
      <translation>音箱</translation>
    </message>
    <message>
      <source>Mouse</source>
      <translation>鼠标</translation>
    </message>
    <message>
      <source>Keyboard</source>
      <translation>键盘</translation>
    </message>
    <message>
      <source>Test</source>
      <translation>测试</translation>
    </message>
    <message>
      <source>Unknown</source>
      <translation>未知</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>警告</translation>
    </message>
    <message>
      <source>The resource files are incomplete, please redownload the resource for %1.</source>
      <translation>资源文件不完整，请重新下载 %1 的资源。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>The resource files are modified, please redownload the resource for %1.</source>
      <translation>资源文件已被修改，请重新下载 %1 的资源。</translation>
    </message>
    <message>
      <source>Notice</source>
      <translation>通知</translation>
    </message>
    <message>
      <source>Latest drivers successfully installed! To ensure all features function properly, please replug your device, or restart your computer.</source>
      <translation>最新驱动已安装成功！为确保所有功能正常，请重新插拔设备或重启电脑。</translation>
    </message>
    <message>
      <source>Got it</source>
      <translation>知道了</translation>
    </message>
  </context>
  <context>
    <name>DiagnosisDlg</name>
    <message>
      <source>Feed back</source>
      <translation>问题反馈</translation>
    </message>
    <message>
      <source>Please select a device</source>
      <translation>请选择设备</translation>
    </message>
    <message>
      <source>Others</source>
      <translation>其他</translation>
    </message>
    <message>
      <source>Please select a issue</source>
      <translation>请选择问题类型</translation>
    </message>
    <message>
      <source>Connection Error</source>
      <translation>连接异常</translation>
    </message>
    <message>
      <source>Abnormal sound effect</source>
      <translation>音效异常</translation>
    </message>
    <message>
      <source>Firmware update failed</source>
      <translation>固件升级失败</translation>
    </message>
    <message>
      <source>ARVELO software issues</source>
      <translation>ARVELO 软件问题</translation>
    </message>
    <message>
      <source>Equipment Failure</source>
      <translation>设备故障</translation>
    </message>
    <message>
      <source>Please describe the problems you encountered.</source>
      <translation>请描述您遇到的问题。</translation>
    </message>
    <message>
      <source>Contact information.</source>
      <translation>联系方式。</translation>
    </message>
    <message>
      <source>Screen
Shot</source>
      <translation>屏幕截图</translation>
    </message>
    <message>
      <source>Include log files</source>
      <translation>附带日志文件</translation>
    </message>
    <message>
      <source>Diagnostic issue</source>
      <translation>问题诊断</translation>
    </message>
    <message>
      <source>Preparing for diagnosis</source>
      <translation>准备诊断</translation>
    </message>
    <message>
      <source>Submit</source>
      <translation>提交</translation>
    </message>
    <message>
      <source>Collecting logs, please be patient. Do not close the popup during the process. If permission is required, please click Allow.</source>
      <translation>正在收集日志，请耐心等待。过程中请勿关闭弹窗。如需授权，请点击允许。</translation>
    </message>
    <message>
      <source>Start</source>
      <translation>开始</translation>
    </message>
    <message>
      <source>Select an image</source>
      <translation>选择图片</translation>
    </message>
    <message>
      <source>images</source>
      <translation>图片</translation>
    </message>
    <message>
      <source>Please select a file smaller than 3MB.</source>
      <translation>请选择小于 3MB 的文件。</translation>
    </message>
    <message>
      <source>Please select a question category</source>
      <translation>请选择问题类别</translation>
    </message>
    <message>
      <source>Please briefly describe the problem you encountered</source>
      <translation>请简要描述您遇到的问题</translation>
    </message>
    <message>
      <source>Please provide your contact information</source>
      <translation>请填写您的联系方式</translation>
    </message>
    <message>
      <source>Diagnosing...</source>
      <translation>诊断中...</translation>
    </message>
    <message>
      <source>Diagnosing, please wait patiently</source>
      <translation>正在诊断，请耐心等待</translation>
    </message>
    <message>
      <source>Error</source>
      <translation>错误</translation>
    </message>
    <message>
      <source>Uploading</source>
      <translation>上传中</translation>
    </message>
    <message>
      <source>Uploading, please wait patiently</source>
      <translation>正在上传，请耐心等待</translation>
    </message>
    <message>
      <source>Unable to diagnose the problem</source>
      <translation>无法诊断该问题</translation>
    </message>
    <message>
      <source>Close</source>
      <translation>关闭</translation>
    </message>
    <message>
      <source>Network Error, please try later</source>
      <translation>网络错误，请稍后再试</translation>
    </message>
    <message>
      <source>Success</source>
      <translation>成功</translation>
    </message>
    <message>
      <source>Thank you for your feedback</source>
      <translation>感谢您的反馈</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>The work is not finished yet</source>
      <translation>工作尚未完成</translation>
    </message>
    <message>
      <source>Are you sure you want to stop?</source>
      <translation>确定要停止吗？</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
  </context>
  <context>
    <name>DirectionSelectView</name>
    <message>
      <source>Direction</source>
      <translation>方向</translation>
    </message>
    <message>
      <source>Left</source>
      <translation>左</translation>
    </message>
    <message>
      <source>Right</source>
      <translation>右</translation>
    </message>
    <message>
      <source>Top</source>
      <translation>上</translation>
    </message>
    <message>
      <source>Bottom</source>
      <translation>下</translation>
    </message>
  </context>
  <context>
    <name>DownloadHelper</name>
    <message>
      <source>A download task is already in progress</source>
      <translation>已有下载任务在进行中</translation>
    </message>
    <message>
      <source>Url not valid</source>
      <translation>链接无效</translation>
    </message>
    <message>
      <source>Network Error</source>
      <translation>网络错误</translation>
    </message>
    <message>
      <source>Dir not valid</source>
      <translation>目录无效</translation>
    </message>
    <message>
      <source>Can not open file</source>
      <translation>无法打开文件</translation>
    </message>
    <message>
      <source>The server sent nothing for %1 s</source>
      <translation>服务器 %1 秒内没有发送任何数据</translation>
    </message>
  </context>
  <context>
    <name>DownloadView</name>
    <message>
      <source>ARVELO Updater</source>
      <translation>ARVELO 更新程序</translation>
    </message>
    <message>
      <source>Preparing to update</source>
      <translation>正在准备更新</translation>
    </message>
    <message>
      <source>Unable to update? Download:</source>
      <translation>无法更新？请下载：</translation>
    </message>
    <message>
      <source>installation package</source>
      <translation>安装包</translation>
    </message>
  </context>
  <context>
    <name>FeedBackDlg</name>
    <message>
      <source>Feed back</source>
      <translation>问题反馈</translation>
    </message>
    <message>
      <source>Please describe your suggestions or the problems you encountered.</source>
      <translation>请描述您的建议或遇到的问题。</translation>
    </message>
    <message>
      <source>Contact information, optional.</source>
      <translation>联系方式（选填）。</translation>
    </message>
    <message>
      <source>Include log files</source>
      <translation>附带日志文件</translation>
    </message>
    <message>
      <source>Screen Shot</source>
      <translation>屏幕截图</translation>
    </message>
    <message>
      <source>Uploading screenshots will help
us analyze the problem, optional.</source>
      <translation>上传截图有助于
我们分析问题（选填）。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Select an image</source>
      <translation>选择图片</translation>
    </message>
    <message>
      <source>images</source>
      <translation>图片</translation>
    </message>
    <message>
      <source>Please input something</source>
      <translation>请输入内容</translation>
    </message>
    <message>
      <source>Uploading</source>
      <translation>上传中</translation>
    </message>
    <message>
      <source>Network Error, please try later</source>
      <translation>网络错误，请稍后再试</translation>
    </message>
    <message>
      <source>Success</source>
      <translation>成功</translation>
    </message>
    <message>
      <source>Thank you for your feedback</source>
      <translation>感谢您的反馈</translation>
    </message>
  </context>
  <context>
    <name>ExportFile</name>
    <message>
      <source>%1 already exists. Do you want to replace it?</source>
      <translation>%1 已存在，是否替换？</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Export Failed</source>
      <translation>导出失败</translation>
    </message>
    <message>
      <source>Unable to write file: %1</source>
      <translation>无法写入文件：%1</translation>
    </message>
    <message>
      <source>Exported to %1</source>
      <translation>已导出到：%1</translation>
    </message>
  </context>
  <context>
    <name>PickedFile</name>
    <message>
      <source>no such file</source>
      <translation>文件不存在</translation>
    </message>
    <message>
      <source>larger than %1</source>
      <translation>大于 %1</translation>
    </message>
    <message>
      <source>a link that is not followed: only links between your own folders are</source>
      <translation>未跟随的链接：只跟随你自己的文件夹之间的链接</translation>
    </message>
    <message>
      <source>a folder, not a file</source>
      <translation>是文件夹，不是文件</translation>
    </message>
    <message>
      <source>not a regular file (a pipe, device or socket)</source>
      <translation>不是普通文件（管道、设备或套接字）</translation>
    </message>
    <message>
      <source>cannot be read: %1</source>
      <translation>无法读取：%1</translation>
    </message>
    <message>
      <source>Cannot open %1: %2</source>
      <translation>无法打开 %1：%2</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>not a regular file: a device</source>
      <translation>不是普通文件：是设备</translation>
    </message>
    <message>
      <source>not a regular file: a pipe</source>
      <translation>不是普通文件：是管道</translation>
    </message>
    <message>
      <source>not a regular file: a socket</source>
      <translation>不是普通文件：是套接字</translation>
    </message>
    <message>
      <source>%1; %2</source>
      <translation>%1；%2</translation>
    </message>
    <message>
      <source>an empty file, not a picture</source>
      <translation>空文件，不是图片</translation>
    </message>
    <message>
      <source>not a picture that can be shown</source>
      <translation>不是可以显示的图片</translation>
    </message>
  </context>
  <context>
    <name>QAbstractFileIconProvider</name>
    <message>
      <source>Folder</source>
      <translation>文件夹</translation>
    </message>
    <message>
      <source>Drive</source>
      <translation>驱动器</translation>
    </message>
    <message>
      <source>File</source>
      <translation>文件</translation>
    </message>
    <message>
      <source>%1 File</source>
      <translation>%1 文件</translation>
    </message>
  </context>
  <context>
    <name>ItemContainerView</name>
    <message>
      <source>No Device!</source>
      <translation>没有设备！</translation>
    </message>
  </context>
  <context>
    <name>LatestVersionBox</name>
    <message>
      <source>You have installed the latest version</source>
      <translation>您已安装最新版本</translation>
    </message>
    <message>
      <source>Is already the latest version</source>
      <translation>已是最新版本</translation>
    </message>
    <message>
      <source>Got it</source>
      <translation>知道了</translation>
    </message>
  </context>
  <context>
    <name>LedSynView</name>
    <message>
      <source>Lighting Synchronization</source>
      <translation>灯效同步</translation>
    </message>
    <message>
      <source>Lighting Synchronization sub</source>
      <translation>灯效同步设置</translation>
    </message>
    <message>
      <source>Lighting effect</source>
      <translation>灯光效果</translation>
    </message>
    <message>
      <source>Brightness</source>
      <translation>亮度</translation>
    </message>
    <message>
      <source>Speed</source>
      <translation>速度</translation>
    </message>
    <message>
      <source>Color selection</source>
      <translation>颜色选择</translation>
    </message>
    <message>
      <source>Quick colors</source>
      <translation>预设颜色</translation>
    </message>
    <message>
      <source>Custom colors</source>
      <translation>自定义颜色</translation>
    </message>
    <message>
      <source>Not synchronized</source>
      <translation>未同步</translation>
    </message>
    <message>
      <source>Join synchronization</source>
      <translation>加入同步</translation>
    </message>
    <message>
      <source>The current synchronized lighting mode or color is incompatible with the newly added device, which may force the lights to revert to default mode. Do you want to continue adding synchronization?</source>
      <translation>当前同步的灯光模式或颜色与新加入的设备不兼容，可能使灯光恢复为默认模式。是否继续加入同步？</translation>
    </message>
    <message>
      <source>Yes</source>
      <translation>继续</translation>
    </message>
    <message>
      <source>No</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Synchronization can only be enabled with two or more devices.</source>
      <translation>至少连接两台设备才能开启灯效同步</translation>
    </message>
  </context>
  <context>
    <name>LedEndpoint</name>
    <message>
      <source>lighting of %1: %2</source>
      <translation>%1 的灯光：%2</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>警告</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>The lighting settings could not be saved: %1. ARVELO keeps trying and asks before it quits.</source>
      <translation>无法保存灯光设置：%1。ARVELO 会继续尝试保存，并在退出前询问您。</translation>
    </message>
  </context>
  <context>
    <name>AudioDriver_Thx</name>
    <message>
      <source>Notice</source>
      <translation>提示</translation>
    </message>
    <message>
      <source>The THX audio service did not accept the change, so the setting keeps its previous value.</source>
      <translation>THX 音频服务未接受此更改，设置保持原值。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
  </context>
  <context>
    <name>ManualView</name>
    <message>
      <source>Operating Instructions</source>
      <translation>使用说明</translation>
    </message>
    <message>
      <source>The manual could not be loaded. Check the network connection and open it again.</source>
      <translation>无法加载说明书。请检查网络连接后重新打开。</translation>
    </message>
    <message>
      <source>Loading the manual…</source>
      <translation>正在加载说明书…</translation>
    </message>
  </context>
  <context>
    <name>PropertyEQVolumeObelyx</name>
    <message>
      <source>EQ</source>
      <translation>均衡器</translation>
    </message>
    <message>
      <source>save eq to tuning mode</source>
      <translation>保存均衡器到调音模式</translation>
    </message>
    <message>
      <source>ARVELO Preset</source>
      <translation>ARVELO 预设</translation>
    </message>
    <message>
      <source>Custom EQ</source>
      <translation>自定义均衡器</translation>
    </message>
    <message>
      <source>Custom</source>
      <translation>自定义</translation>
    </message>
    <message>
      <source>Import</source>
      <translation>导入</translation>
    </message>
    <message>
      <source>Equalizer</source>
      <translation>均衡器</translation>
    </message>
    <message>
      <source>Equalizer tip render</source>
      <translation>调节各频段以微调声音：提升低频让脚步声和冲击声更有力，提升高频带来丰富细节和环境线索。打造个性化音效，获得更强的沉浸感和游戏感知。</translation>
    </message>
    <message>
      <source>When the equalizer is turned on, the onboard sound is disabled; when it is turned off, the onboard sound is automatically enabled.</source>
      <translation>开启均衡器后将关闭板载音效；关闭均衡器后将自动恢复板载音效。</translation>
    </message>
    <message>
      <source>This feature is only applicable to the game channel.</source>
      <translation>此功能仅适用于游戏声道。</translation>
    </message>
    <message>
      <source>Game</source>
      <translation>游戏</translation>
    </message>
    <message>
      <source>Music</source>
      <translation>音乐</translation>
    </message>
    <message>
      <source>Movie</source>
      <translation>电影</translation>
    </message>
    <message>
      <source>Center Frequency</source>
      <translation>中心频率</translation>
    </message>
    <message>
      <source>Gain</source>
      <translation>增益</translation>
    </message>
    <message>
      <source>Q/S</source>
      <translation>Q值</translation>
    </message>
    <message>
      <source>Save As</source>
      <translation>另存为</translation>
    </message>
    <message>
      <source>Restore</source>
      <translation>恢复</translation>
    </message>
    <message>
      <source>Undo</source>
      <translation>撤销</translation>
    </message>
    <message>
      <source>Redo</source>
      <translation>重做</translation>
    </message>
    <message>
      <source>Reset</source>
      <translation>重置</translation>
    </message>
    <message>
      <source>Export</source>
      <translation>导出</translation>
    </message>
    <message>
      <source>The adjusted EQ has not been saved. Please click the</source>
      <translation>调整后的均衡器尚未保存，请点击</translation>
    </message>
    <message>
      <source>button to prevent data loss when switching pages.</source>
      <translation>按钮，以免切换页面时丢失数据。</translation>
    </message>
    <message>
      <source>The name already exists!</source>
      <translation>名称已存在！</translation>
    </message>
    <message>
      <source>Save successed</source>
      <translation>保存成功</translation>
    </message>
    <message>
      <source>Save failed</source>
      <translation>保存失败</translation>
    </message>
    <message>
      <source>Export EQ Config</source>
      <translation>导出均衡器配置</translation>
    </message>
    <message>
      <source>EQ Config Files (*.eq.json)</source>
      <translation>均衡器配置文件 (*.eq.json)</translation>
    </message>
    <message>
      <source>Export Failed</source>
      <translation>导出失败</translation>
    </message>
    <message>
      <source>No custom EQ config selected.</source>
      <translation>未选择自定义均衡器配置。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Import EQ Config</source>
      <translation>导入均衡器配置</translation>
    </message>
    <message>
      <source>Import Result</source>
      <translation>导入结果</translation>
    </message>
    <message>
      <source>Successfully imported: %1
Failed: %2

%3</source>
      <translation>成功导入：%1
失败：%2

%3</translation>
    </message>
    <message>
      <source>Add Custom EQ</source>
      <translation>添加自定义均衡器</translation>
    </message>
    <message>
      <source>Enter EQ name</source>
      <translation>输入均衡器名称</translation>
    </message>
    <message>
      <source>Copy Failed</source>
      <translation>复制失败</translation>
    </message>
    <message>
      <source>Overall gain</source>
      <translation>总增益</translation>
    </message>
    <message>
      <source> 'Save As' </source>
      <translation> “另存为” </translation>
    </message>
  </context>
  <context>
    <name>PropertyThxEQ</name>
    <message>
      <source>EQ</source>
      <translation>均衡器</translation>
    </message>
    <message>
      <source>save eq to tuning mode</source>
      <translation>保存均衡器到调音模式</translation>
    </message>
    <message>
      <source>ARVELO Preset</source>
      <translation>ARVELO 预设</translation>
    </message>
    <message>
      <source>Custom EQ</source>
      <translation>自定义均衡器</translation>
    </message>
    <message>
      <source>Custom</source>
      <translation>自定义</translation>
    </message>
    <message>
      <source>Import</source>
      <translation>导入</translation>
    </message>
    <message>
      <source>Equalizer</source>
      <translation>均衡器</translation>
    </message>
    <message>
      <source>Equalizer tip render</source>
      <translation>调节各频段以微调声音：提升低频让脚步声和冲击声更有力，提升高频带来丰富细节和环境线索。打造个性化音效，获得更强的沉浸感和游戏感知。</translation>
    </message>
    <message>
      <source>When the equalizer is turned on, the onboard sound is disabled; when it is turned off, the onboard sound is automatically enabled.</source>
      <translation>开启均衡器后将关闭板载音效；关闭均衡器后将自动恢复板载音效。</translation>
    </message>
    <message>
      <source>This feature is only applicable to the game channel.</source>
      <translation>此功能仅适用于游戏声道。</translation>
    </message>
    <message>
      <source>Game</source>
      <translation>游戏</translation>
    </message>
    <message>
      <source>Music</source>
      <translation>音乐</translation>
    </message>
    <message>
      <source>Movie</source>
      <translation>电影</translation>
    </message>
    <message>
      <source>Center Frequency</source>
      <translation>中心频率</translation>
    </message>
    <message>
      <source>Gain</source>
      <translation>增益</translation>
    </message>
    <message>
      <source>Q/S</source>
      <translation>Q值</translation>
    </message>
    <message>
      <source>Save As</source>
      <translation>另存为</translation>
    </message>
    <message>
      <source>Restore</source>
      <translation>恢复</translation>
    </message>
    <message>
      <source>Undo</source>
      <translation>撤销</translation>
    </message>
    <message>
      <source>Redo</source>
      <translation>重做</translation>
    </message>
    <message>
      <source>Reset</source>
      <translation>重置</translation>
    </message>
    <message>
      <source>Export</source>
      <translation>导出</translation>
    </message>
    <message>
      <source>The adjusted EQ has not been saved. Please click the</source>
      <translation>调整后的均衡器尚未保存，请点击</translation>
    </message>
    <message>
      <source>button to prevent data loss when switching pages.</source>
      <translation>按钮，以免切换页面时丢失数据。</translation>
    </message>
    <message>
      <source>The name already exists!</source>
      <translation>名称已存在！</translation>
    </message>
    <message>
      <source>Save successed</source>
      <translation>保存成功</translation>
    </message>
    <message>
      <source>Save failed</source>
      <translation>保存失败</translation>
    </message>
    <message>
      <source>Export EQ Config</source>
      <translation>导出均衡器配置</translation>
    </message>
    <message>
      <source>EQ Config Files (*.eq.json)</source>
      <translation>均衡器配置文件 (*.eq.json)</translation>
    </message>
    <message>
      <source>Export Failed</source>
      <translation>导出失败</translation>
    </message>
    <message>
      <source>No custom EQ config selected.</source>
      <translation>未选择自定义均衡器配置。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Import EQ Config</source>
      <translation>导入均衡器配置</translation>
    </message>
    <message>
      <source>Import Result</source>
      <translation>导入结果</translation>
    </message>
    <message>
      <source>Successfully imported: %1
Failed: %2

%3</source>
      <translation>成功导入：%1
失败：%2

%3</translation>
    </message>
    <message>
      <source>Add Custom EQ</source>
      <translation>添加自定义均衡器</translation>
    </message>
    <message>
      <source>Enter EQ name</source>
      <translation>输入均衡器名称</translation>
    </message>
    <message>
      <source>Copy Failed</source>
      <translation>复制失败</translation>
    </message>
    <message>
      <source> 'Save As' </source>
      <translation> “另存为” </translation>
    </message>
    <message>
      <source>Overall gain</source>
      <translation>总增益</translation>
    </message>
  </context>
  <context>
    <name>PropertySpatial</name>
    <message>
      <source>Spatial Audio</source>
      <translation>THX 空间音效</translation>
    </message>
    <message>
      <source>Stereo</source>
      <translation>立体声</translation>
    </message>
    <message>
      <source>THX Spatial Audio</source>
      <translation>空间音效</translation>
    </message>
    <message>
      <source>Upmix</source>
      <translation>环绕声扩展</translation>
    </message>
    <message>
      <source>Upmix tip</source>
      <translation>将立体声音频转换为多声道环绕声，带来更深的沉浸感。</translation>
    </message>
    <message>
      <source>Please use the inline remote to turn Spatial Audio on/off.</source>
      <translation>请使用线控开启或关闭空间音效。</translation>
    </message>
    <message>
      <source>Recommended for use in 3A games and film scenes.</source>
      <translation>推荐用于 3A 游戏和影视场景。</translation>
    </message>
  </context>
  <context>
    <name>PropertyThxMic</name>
    <message>
      <source>Volume</source>
      <translation>音量</translation>
    </message>
    <message>
      <source>Microphone Volume</source>
      <translation>麦克风音量</translation>
    </message>
    <message>
      <source>Microphone Volume tip</source>
      <translation>麦克风音量</translation>
    </message>
    <message>
      <source>Voice clarity</source>
      <translation>人声清晰</translation>
    </message>
    <message>
      <source>Voice clarity tip</source>
      <translation>优化人声频段并减少背景干扰，使拾取的语音纯净清晰。</translation>
    </message>
    <message>
      <source>Volume leveling</source>
      <translation>音量均衡</translation>
    </message>
    <message>
      <source>Volume leveling tip</source>
      <translation>自动平衡语音音量的起伏，保持输出稳定，避免突然的噪声峰值。</translation>
    </message>
  </context>
  <context>
    <name>PropertyVolumeTHX</name>
    <message>
      <source>Volume</source>
      <translation>音效</translation>
    </message>
    <message>
      <source>Volume adjustment</source>
      <translation>音量</translation>
    </message>
    <message>
      <source>Volume adjustment tip</source>
      <translation>调节音量</translation>
    </message>
    <message>
      <source>Chat Volume adjustment</source>
      <translation>通话声道</translation>
    </message>
    <message>
      <source>Chat Volume adjustment tip</source>
      <translation>语音聊天声道</translation>
    </message>
    <message>
      <source>Game Volume adjustment</source>
      <translation>游戏声道</translation>
    </message>
    <message>
      <source>Game Volume adjustment tip</source>
      <translation>游戏/音乐声道</translation>
    </message>
    <message>
      <source>Microphone Volume</source>
      <translation>麦克风音量</translation>
    </message>
    <message>
      <source>Microphone Volume tip</source>
      <translation>麦克风音量</translation>
    </message>
    <message>
      <source>Volume Leveling</source>
      <translation>音量均衡</translation>
    </message>
    <message>
      <source>Volume Leveling tip</source>
      <translation>自动检测并平衡音量波动，保持一致的响度，享受稳定的聆听体验，无需频繁手动调节。</translation>
    </message>
    <message>
      <source>Bass Boost</source>
      <translation>低音增强</translation>
    </message>
    <message>
      <source>Bass Boost tip</source>
      <translation>增强低音，让声音更有力、更饱满，声场更具沉浸感。</translation>
    </message>
    <message>
      <source>Vocal Clarity</source>
      <translation>人声清晰</translation>
    </message>
    <message>
      <source>Vocal Clarity tip</source>
      <translation>在抑制背景噪声的同时让人声更清晰，适合录音、会议、游戏和直播中的沟通。</translation>
    </message>
    <message>
      <source>Auto switch audio output</source>
      <translation>自动切换音频输出</translation>
    </message>
    <message>
      <source>When the device is connected, the system audio switches to the device output; when the device is disconnected, it switches back to the speaker output.</source>
      <translation>设备连接时，系统音频将切换到该设备输出；设备断开时，将切换回扬声器输出。</translation>
    </message>
  </context>
  <context>
    <name>ResourceDownloadMgr</name>
    <message>
      <source>Download Error</source>
      <translation>下载错误</translation>
    </message>
    <message>
      <source>An error occurred while downloading resource for device %1: %2</source>
      <translation>下载设备 %1 的资源时出错：%2</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
  </context>
  <context>
    <name>SelectedDevView</name>
    <message>
      <source>Hint</source>
      <translation>提示</translation>
    </message>
    <message>
      <source>The headphone battery is below 10%, lighting function is temporarily unavailable.</source>
      <translation>耳机电量低于 10%，灯效功能暂不可用。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
  </context>
  <context>
    <name>SettingView</name>
    <message>
      <source>Setting</source>
      <translation>设置</translation>
    </message>
    <message>
      <source>General Setting</source>
      <translation>通用设置</translation>
    </message>
    <message>
      <source>Current Version</source>
      <translation>当前版本</translation>
    </message>
    <message>
      <source>Version</source>
      <translation>版本</translation>
    </message>
    <message>
      <source>Check Update</source>
      <translation>检查更新</translation>
    </message>
    <message>
      <source>Problem Feedback</source>
      <translation>问题反馈</translation>
    </message>
    <message>
      <source>Feedback</source>
      <translation>反馈</translation>
    </message>
    <message>
      <source>User Agreement</source>
      <translation>用户协议</translation>
    </message>
    <message>
      <source>License Agreement</source>
      <translation>许可协议</translation>
    </message>
    <message>
      <source>Language</source>
      <translation>语言</translation>
    </message>
    <message>
      <source>Auto Run</source>
      <translation>开机自启动</translation>
    </message>
    <message>
      <source>Log switch</source>
      <translation>日志开关</translation>
    </message>
    <message>
      <source>Close Update Tip</source>
      <translation>关闭更新提示</translation>
    </message>
    <message>
      <source>Copyright © ARVELO Technology Co., Ltd. All rights reserved.</source>
      <translation>版权所有 © ARVELO 科技有限公司 保留所有权利。</translation>
    </message>
    <message>
      <source>A new version has been found, do you want to update now?</source>
      <translation>发现新版本，是否立即更新？</translation>
    </message>
    <message>
      <source>New Version Found</source>
      <translation>发现新版本</translation>
    </message>
    <message>
      <source>Update Now</source>
      <translation>立即更新</translation>
    </message>
    <message>
      <source>Later</source>
      <translation>稍后</translation>
    </message>
    <message>
      <source>The update check failed: %1</source>
      <translation>检查更新失败：%1</translation>
    </message>
    <message>
      <source>Checking…</source>
      <translation>正在检查…</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
  </context>
  <context>
    <name>ShopButton</name>
    <message>
      <source>GO</source>
      <translation>前往</translation>
    </message>
    <message>
      <source>Mall</source>
      <translation>商城</translation>
    </message>
  </context>
  <context>
    <name>SubEQItem</name>
    <message>
      <source>Configuration name</source>
      <translation>配置名称</translation>
    </message>
  </context>
  <context>
    <name>Updater</name>
    <message>
      <source>Unknown</source>
      <translation>未知</translation>
    </message>
    <message>
      <source>Downloading</source>
      <translation>下载中</translation>
    </message>
    <message>
      <source>Download error: </source>
      <translation>下载错误：</translation>
    </message>
    <message>
      <source>Download Success</source>
      <translation>下载成功</translation>
    </message>
    <message>
      <source>Download Failed</source>
      <translation>下载失败</translation>
    </message>
    <message>
      <source>ARVELO Updater</source>
      <translation>ARVELO 更新程序</translation>
    </message>
    <message>
      <source>A new version has been downloaded., do you want to install now?</source>
      <translation>新版本已下载完成，是否立即安装？</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>The server's answer could not be read.</source>
      <translation>无法读取服务器的响应。</translation>
    </message>
    <message>
      <source>The update server cannot be reached.</source>
      <translation>无法连接更新服务器。</translation>
    </message>
    <message>
      <source>Download Failed: %1</source>
      <translation>下载失败：%1</translation>
    </message>
    <message>
      <source>the installer did not arrive</source>
      <translation>安装程序未能下载</translation>
    </message>
    <message>
      <source>the installer is not the one the server announced</source>
      <translation>安装程序与服务器公布的不一致</translation>
    </message>
    <message>
      <source>the installer's signed statement does not vouch for it</source>
      <translation>安装程序的签名声明无法证明其来源</translation>
    </message>
    <message>
      <source>the installer cannot be stored: %1</source>
      <translation>无法保存安装程序：%1</translation>
    </message>
    <message>
      <source>the installer's record cannot be stored</source>
      <translation>无法保存安装程序的记录</translation>
    </message>
  </context>
  <context>
    <name>VolumeSlider</name>
    <message>
      <source>Default device</source>
      <translation>默认设备</translation>
    </message>
  </context>
  <context>
    <name>PropertyDeviceInfo</name>
    <message>
      <source>Settings</source>
      <translation>设置</translation>
    </message>
    <message>
      <source>Unknown</source>
      <translation>未知</translation>
    </message>
    <message>
      <source>Don't turn off</source>
      <translation>不关机</translation>
    </message>
    <message>
      <source>Shut down in 10 minutes</source>
      <translation>10 分钟后关机</translation>
    </message>
    <message>
      <source>Shut down in 20 minutes</source>
      <translation>20 分钟后关机</translation>
    </message>
    <message>
      <source>Shut down in 30 minutes</source>
      <translation>30 分钟后关机</translation>
    </message>
    <message>
      <source>Shut down in 1 hour</source>
      <translation>1 小时后关机</translation>
    </message>
    <message>
      <source>Shut down in 1.5 hour</source>
      <translation>1.5 小时后关机</translation>
    </message>
    <message>
      <source>2.4G mode</source>
      <translation>2.4G 模式</translation>
    </message>
    <message>
      <source>Bluetooth mode</source>
      <translation>蓝牙模式</translation>
    </message>
    <message>
      <source>Wired mode</source>
      <translation>有线模式</translation>
    </message>
    <message>
      <source>Mute</source>
      <translation>静音</translation>
    </message>
    <message>
      <source>High-definition human voice</source>
      <translation>高清人声</translation>
    </message>
    <message>
      <source>Environmental noise reduction</source>
      <translation>环境降噪</translation>
    </message>
    <message>
      <source>Switching to Game Mode will close the EQ. Do you want to continue?</source>
      <translation>切换到游戏模式将关闭均衡器，是否继续？</translation>
    </message>
    <message>
      <source>Switching to Music Mode will close the EQ. Do you want to continue?</source>
      <translation>切换到音乐模式将关闭均衡器，是否继续？</translation>
    </message>
    <message>
      <source>Switching to Dedicated Tuning Mode will close the EQ. Do you want to continue?</source>
      <translation>切换到专属调音模式将关闭均衡器，是否继续？</translation>
    </message>
    <message>
      <source>Switching to Delta Force Tuning Mode will close the EQ. Do you want to continue?</source>
      <translation>切换到三角洲行动调音模式将关闭均衡器，是否继续？</translation>
    </message>
    <message>
      <source>Switching to Valorant Tuning Mode will close the EQ. Do you want to continue?</source>
      <translation>切换到无畏契约调音模式将关闭均衡器，是否继续？</translation>
    </message>
    <message>
      <source>Switching to Movie Mode will close the EQ. Do you want to continue?</source>
      <translation>切换到电影模式将关闭均衡器，是否继续？</translation>
    </message>
    <message>
      <source>Notice</source>
      <translation>提示</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Are you sure you want to clear the Bluetooth pairing records?</source>
      <translation>确定要清除蓝牙配对记录吗？</translation>
    </message>
    <message>
      <source>Are you sure you want to restore the factory settings?</source>
      <translation>确定要恢复出厂设置吗？</translation>
    </message>
    <message>
      <source>Are you sure you want to switch the connection mode?</source>
      <translation>确定要切换连接模式吗？</translation>
    </message>
    <message>
      <source>Changed mode successed</source>
      <translation>切换模式成功</translation>
    </message>
    <message>
      <source>Changed mode failed</source>
      <translation>切换模式失败</translation>
    </message>
    <message>
      <source>The Bluetooth pairing records have been cleared and the factory settings have been restored</source>
      <translation>已清除蓝牙配对记录并恢复出厂设置</translation>
    </message>
    <message>
      <source>Bluetooth pairing records have been cleared</source>
      <translation>已清除蓝牙配对记录</translation>
    </message>
    <message>
      <source>Set shut down plan failed</source>
      <translation>设置关机计划失败</translation>
    </message>
    <message>
      <source>Set shut down plan success</source>
      <translation>设置关机计划成功</translation>
    </message>
    <message>
      <source>Set scene mode failed</source>
      <translation>设置场景模式失败</translation>
    </message>
    <message>
      <source>Set scene mode success</source>
      <translation>设置场景模式成功</translation>
    </message>
    <message>
      <source>Set notify volume success</source>
      <translation>设置提示音量成功</translation>
    </message>
    <message>
      <source>Set notify volume failed</source>
      <translation>设置提示音量失败</translation>
    </message>
    <message>
      <source>Changed to 2.4G mode</source>
      <translation>已切换到 2.4G 模式</translation>
    </message>
    <message>
      <source>Changed to Bluetooth mode</source>
      <translation>已切换到蓝牙模式</translation>
    </message>
    <message>
      <source>Changed to Wired mode</source>
      <translation>已切换到有线模式</translation>
    </message>
    <message>
      <source>Device firmware version</source>
      <translation>设备固件版本</translation>
    </message>
    <message>
      <source>Dongle firmware version</source>
      <translation>接收器固件版本</translation>
    </message>
    <message>
      <source>Mac address</source>
      <translation>MAC 地址</translation>
    </message>
    <message>
      <source>Shutdown</source>
      <translation>自动关机</translation>
    </message>
    <message>
      <source>Notify volume</source>
      <translation>提示音量</translation>
    </message>
    <message>
      <source>Connection mode</source>
      <translation>连接模式</translation>
    </message>
    <message>
      <source>Please select</source>
      <translation>请选择</translation>
    </message>
    <message>
      <source>FPS</source>
      <translation>FPS</translation>
    </message>
    <message>
      <source>Game mode</source>
      <translation>游戏模式</translation>
    </message>
    <message>
      <source>Balanced</source>
      <translation>均衡</translation>
    </message>
    <message>
      <source>Music mode</source>
      <translation>音乐模式</translation>
    </message>
    <message>
      <source>Dedicated tuning mode</source>
      <translation>专属调音模式</translation>
    </message>
    <message>
      <source>Strelvo</source>
      <translation>Strelvo</translation>
    </message>
    <message>
      <source>Delta Force tuning mode</source>
      <translation>三角洲行动调音模式</translation>
    </message>
    <message>
      <source>Valorant tuning mode</source>
      <translation>无畏契约调音模式</translation>
    </message>
    <message>
      <source>Movie mode</source>
      <translation>电影模式</translation>
    </message>
    <message>
      <source>Clear Bluetooth</source>
      <translation>清除蓝牙</translation>
    </message>
    <message>
      <source>Reset Device</source>
      <translation>恢复出厂设置</translation>
    </message>
    <message>
      <source>Microphone noise reduction mode</source>
      <translation>麦克风降噪模式</translation>
    </message>
  </context>
  <context>
    <name>PropertyEM</name>
    <message>
      <source>Environmental sound effects</source>
      <translation>环境音效</translation>
    </message>
    <message>
      <source>Start environmental simulation sound effects</source>
      <translation>开启环境模拟音效</translation>
    </message>
    <message>
      <source>Start environmental simulation sound effects tip</source>
      <translation>模拟多种环境，营造更具沉浸感和真实感的临场体验。</translation>
    </message>
    <message>
      <source>Environment</source>
      <translation>环境</translation>
    </message>
    <message>
      <source>Room Size</source>
      <translation>房间大小</translation>
    </message>
    <message>
      <source>Small</source>
      <translation>小</translation>
    </message>
    <message>
      <source>Medium</source>
      <translation>中</translation>
    </message>
    <message>
      <source>Large</source>
      <translation>大</translation>
    </message>
    <message>
      <source>Default</source>
      <translation>默认</translation>
    </message>
    <message>
      <source>Generic</source>
      <translation>通用</translation>
    </message>
    <message>
      <source>Padded Cell</source>
      <translation>消音室</translation>
    </message>
    <message>
      <source>Room</source>
      <translation>房间</translation>
    </message>
    <message>
      <source>Bathroom</source>
      <translation>浴室</translation>
    </message>
    <message>
      <source>Living Room</source>
      <translation>客厅</translation>
    </message>
    <message>
      <source>Stone Room</source>
      <translation>石室</translation>
    </message>
    <message>
      <source>Auditorium</source>
      <translation>礼堂</translation>
    </message>
    <message>
      <source>Concert Hall</source>
      <translation>音乐厅</translation>
    </message>
    <message>
      <source>Cave</source>
      <translation>洞穴</translation>
    </message>
    <message>
      <source>Arena</source>
      <translation>竞技场</translation>
    </message>
    <message>
      <source>Hangar</source>
      <translation>机库</translation>
    </message>
    <message>
      <source>Carpeted hallway</source>
      <translation>地毯走廊</translation>
    </message>
    <message>
      <source>Hallway</source>
      <translation>走廊</translation>
    </message>
    <message>
      <source>Stone Corridor</source>
      <translation>石廊</translation>
    </message>
    <message>
      <source>Alley</source>
      <translation>小巷</translation>
    </message>
    <message>
      <source>Forest</source>
      <translation>森林</translation>
    </message>
    <message>
      <source>City</source>
      <translation>城市</translation>
    </message>
    <message>
      <source>Mountains</source>
      <translation>山区</translation>
    </message>
    <message>
      <source>Quarry</source>
      <translation>采石场</translation>
    </message>
    <message>
      <source>Plain</source>
      <translation>平原</translation>
    </message>
    <message>
      <source>Parking Lot</source>
      <translation>停车场</translation>
    </message>
    <message>
      <source>Sewer Pipe</source>
      <translation>下水道</translation>
    </message>
    <message>
      <source>Under Water</source>
      <translation>水下</translation>
    </message>
    <message>
      <source>Drugged</source>
      <translation>迷幻</translation>
    </message>
    <message>
      <source>Dizzy</source>
      <translation>眩晕</translation>
    </message>
    <message>
      <source>Psychotic</source>
      <translation>错乱</translation>
    </message>
    <message>
      <source>Karaoke</source>
      <translation>卡拉OK</translation>
    </message>
  </context>
  <context>
    <name>PropertySample</name>
    <message>
      <source>Sample Rate</source>
      <translation>采样率</translation>
    </message>
    <message>
      <source>Bit Depth</source>
      <translation>位深度</translation>
    </message>
  </context>
  <context>
    <name>PropertySoundEffectControl</name>
    <message>
      <source>SoundEffectControl</source>
      <translation>音效控制</translation>
    </message>
    <message>
      <source>Turn off the paused music and put on the &quot;no movement&quot; mode</source>
      <translation>关闭暂停音乐并开启“无动作”模式</translation>
    </message>
    <message>
      <source>Turn off the paused music and put on the &quot;play music&quot; mode</source>
      <translation>关闭暂停音乐并开启“播放音乐”模式</translation>
    </message>
    <message>
      <source>Turn off the music auto-play/pause function</source>
      <translation>关闭音乐自动播放/暂停功能</translation>
    </message>
    <message>
      <source>Disable the linkage between in-ear detection and ANC</source>
      <translation>关闭入耳检测与主动降噪的联动</translation>
    </message>
    <message>
      <source>Enable the linkage between in-ear detection and ANC</source>
      <translation>开启入耳检测与主动降噪的联动</translation>
    </message>
    <message>
      <source>Deep</source>
      <translation>深度</translation>
    </message>
    <message>
      <source>Comfortable</source>
      <translation>舒适</translation>
    </message>
    <message>
      <source>Self-adaption</source>
      <translation>自适应</translation>
    </message>
    <message>
      <source>Ambient sound</source>
      <translation>环境音</translation>
    </message>
    <message>
      <source>Off</source>
      <translation>关闭</translation>
    </message>
    <message>
      <source>Noise reduction</source>
      <translation>降噪</translation>
    </message>
    <message>
      <source>Set success</source>
      <translation>设置成功</translation>
    </message>
    <message>
      <source>Set failed</source>
      <translation>设置失败</translation>
    </message>
    <message>
      <source>Hint</source>
      <translation>提示</translation>
    </message>
    <message>
      <source>Please wear the headphones and then adjust the noise reduction level.</source>
      <translation>请佩戴耳机后再调节降噪等级。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Earpiece detection</source>
      <translation>入耳检测</translation>
    </message>
  </context>
  <context>
    <name>PropertyXearSurroundHeadphone</name>
    <message>
      <source>Surround</source>
      <translation>虚拟 7.1 环绕声</translation>
    </message>
    <message>
      <source>Enable XearSurround</source>
      <translation>开启虚拟 7.1 环绕声</translation>
    </message>
    <message>
      <source>Enable XearSurround tip</source>
      <translation>虚拟 7.1 针对 3A 游戏、电影和媒体播放优化，不建议在 FPS 游戏中使用。</translation>
    </message>
    <message>
      <source>Enable XearSurround with wire control tip</source>
      <translation>通过线控开启/关闭 7.1 环绕声</translation>
    </message>
    <message>
      <source>Enable Surround Max</source>
      <translation>开启环绕扩展</translation>
    </message>
    <message>
      <source>Game Mode</source>
      <translation>游戏模式</translation>
    </message>
    <message>
      <source>Movie Mode</source>
      <translation>电影模式</translation>
    </message>
    <message>
      <source>Room Size</source>
      <translation>房间大小</translation>
    </message>
  </context>
  <context>
    <name>PropertyMacroMgr</name>
    <message>
      <source>选择文件夹</source>
      <translation>选择文件夹</translation>
    </message>
    <message>
      <source>Key Dowm</source>
      <translation>按键按下</translation>
    </message>
    <message>
      <source>Macro Management</source>
      <translation>宏管理</translation>
    </message>
    <message>
      <source>Left Key</source>
      <translation>左键</translation>
    </message>
    <message>
      <source>Right Key</source>
      <translation>右键</translation>
    </message>
    <message>
      <source>Wheel Key</source>
      <translation>滚轮键</translation>
    </message>
    <message>
      <source>Back Key</source>
      <translation>后退键</translation>
    </message>
    <message>
      <source>Forward Key</source>
      <translation>前进键</translation>
    </message>
    <message>
      <source>Delay option</source>
      <translation>延时选项</translation>
    </message>
    <message>
      <source>Automatic insertion delay</source>
      <translation>自动插入延时</translation>
    </message>
    <message>
      <source>Default delay</source>
      <translation>默认延时</translation>
    </message>
    <message>
      <source>Type of cycle</source>
      <translation>循环方式</translation>
    </message>
    <message>
      <source>Loop until the button is released</source>
      <translation>循环直到松开按键</translation>
    </message>
    <message>
      <source>Loop until any key is pressed</source>
      <translation>循环直到按下任意键</translation>
    </message>
    <message>
      <source>Loop until this button is pressed</source>
      <translation>循环直到再次按下此键</translation>
    </message>
    <message>
      <source>Cycle-index</source>
      <translation>循环次数</translation>
    </message>
    <message>
      <source>count</source>
      <translation>次</translation>
    </message>
    <message>
      <source>Insert event</source>
      <translation>插入事件</translation>
    </message>
    <message>
      <source>Key Up</source>
      <translation>按键弹起</translation>
    </message>
    <message>
      <source>Macro Name</source>
      <translation>宏名称</translation>
    </message>
    <message>
      <source>new</source>
      <translation>新建</translation>
    </message>
    <message>
      <source>import</source>
      <translation>导入</translation>
    </message>
    <message>
      <source>export</source>
      <translation>导出</translation>
    </message>
    <message>
      <source>rename</source>
      <translation>重命名</translation>
    </message>
    <message>
      <source>delete</source>
      <translation>删除</translation>
    </message>
    <message>
      <source>Up to top</source>
      <translation>移到顶部</translation>
    </message>
    <message>
      <source>move up</source>
      <translation>上移</translation>
    </message>
    <message>
      <source>move down</source>
      <translation>下移</translation>
    </message>
    <message>
      <source>down to bottom</source>
      <translation>移到底部</translation>
    </message>
    <message>
      <source>remove all</source>
      <translation>全部清除</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Hint</source>
      <translation>提示</translation>
    </message>
    <message>
      <source>Input contains special characters!
Only the following characters are allowed: letters, numbers, Chinese characters, spaces, hyphens (-), and underscores (_). Thank you for your understanding!</source>
      <translation>输入包含特殊字符！
仅允许使用以下字符：字母、数字、汉字、空格、连字符（-）和下划线（_）。感谢您的理解！</translation>
    </message>
    <message>
      <source>Error</source>
      <translation>错误</translation>
    </message>
    <message>
      <source>Failed to rename macro file.</source>
      <translation>宏文件重命名失败。</translation>
    </message>
    <message>
      <source>The macro list is empty. Please create a macro first, and then select it.</source>
      <translation>宏列表为空，请先新建一个宏，然后选中它。</translation>
    </message>
    <message>
      <source>Please select a macro.</source>
      <translation>请选择一个宏。</translation>
    </message>
    <message>
      <source>Up</source>
      <translation>弹起</translation>
    </message>
    <message>
      <source>Down</source>
      <translation>按下</translation>
    </message>
    <message>
      <source>Key</source>
      <translation>按键</translation>
    </message>
    <message>
      <source>Action</source>
      <translation>动作</translation>
    </message>
    <message>
      <source>Delay</source>
      <translation>延时</translation>
    </message>
    <message>
      <source>Unknown</source>
      <translation>未知</translation>
    </message>
    <message>
      <source>%1 is not a macro file that can be imported.</source>
      <translation>%1 不是可以导入的宏文件。</translation>
    </message>
    <message>
      <source>%1 cannot be imported: %2.</source>
      <translation>%1 无法导入：%2。</translation>
    </message>
    <message>
      <source>Some macro files could not be read. They were kept as:
%1</source>
      <translation>部分宏文件无法读取，已保存为：
%1</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>警告</translation>
    </message>
    <message>
      <source>Export Macro</source>
      <translation>导出宏</translation>
    </message>
    <message>
      <source>%1. The program keeps it, marked as not saved, and saves it as soon as that is possible again.</source>
      <translation>%1。程序会保留该宏并标记为未保存，一旦可以保存将立即保存。</translation>
    </message>
    <message>
      <source>Not saved: %1</source>
      <translation>未保存：%1</translation>
    </message>
    <message>
      <source>The macro %1 cannot be saved.</source>
      <translation>宏 %1 无法保存。</translation>
    </message>
    <message>
      <source> (not saved)</source>
      <translation>（未保存）</translation>
    </message>
    <message>
      <source>macro %1: %2</source>
      <translation>宏 %1：%2</translation>
    </message>
  </context>
  <context>
    <name>CfgView</name>
    <message>
      <source>Edit</source>
      <translation>编辑</translation>
    </message>
    <message>
      <source>Duplicate</source>
      <translation>复制</translation>
    </message>
    <message>
      <source>Apply</source>
      <translation>应用</translation>
    </message>
    <message>
      <source>Delete</source>
      <translation>删除</translation>
    </message>
  </context>
  <context>
    <name>DevSelectView</name>
    <message>
      <source>Not selected</source>
      <translation>未选择</translation>
    </message>
    <message>
      <source>Select configuration</source>
      <translation>选择配置</translation>
    </message>
  </context>
  <context>
    <name>EditCfgView</name>
    <message>
      <source>Configuration name</source>
      <translation>配置名称</translation>
    </message>
    <message>
      <source>Save</source>
      <translation>保存</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Please input the name</source>
      <translation>请输入名称</translation>
    </message>
    <message>
      <source>Please select a configuration</source>
      <translation>请选择一个配置</translation>
    </message>
    <message>
      <source>Please select at least one device.</source>
      <translation>请至少选择一个设备。</translation>
    </message>
  </context>
  <context>
    <name>GlobalCfgView</name>
    <message>
      <source>Configuration file manage</source>
      <translation>配置文件管理</translation>
    </message>
    <message>
      <source>Configuration file</source>
      <translation>配置文件</translation>
    </message>
    <message>
      <source>Add configuration file</source>
      <translation>添加配置文件</translation>
    </message>
    <message>
      <source>Please add a global configuration file</source>
      <translation>请添加全局配置文件</translation>
    </message>
    <message>
      <source> Copy</source>
      <translation> 副本</translation>
    </message>
    <message>
      <source>Delete Configuration</source>
      <translation>删除配置</translation>
    </message>
    <message>
      <source>Are you sure you want to delete this configuration?</source>
      <translation>确定要删除此配置吗？</translation>
    </message>
    <message>
      <source>Delete</source>
      <translation>删除</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
  </context>
  <context>
    <name>PropertyKeySet</name>
    <message>
      <source>KeySet</source>
      <translation>按键设置</translation>
    </message>
    <message>
      <source>Close</source>
      <translation>关闭</translation>
    </message>
    <message>
      <source>DPI Loop</source>
      <translation>DPI 循环</translation>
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
      <translation>向上滚动</translation>
    </message>
    <message>
      <source>Scroll Down</source>
      <translation>向下滚动</translation>
    </message>
    <message>
      <source>Scroll Left</source>
      <translation>向左滚动</translation>
    </message>
    <message>
      <source>Scroll Right</source>
      <translation>向右滚动</translation>
    </message>
    <message>
      <source>Player</source>
      <translation>播放器</translation>
    </message>
    <message>
      <source>Play/Pause</source>
      <translation>播放/暂停</translation>
    </message>
    <message>
      <source>Next Song</source>
      <translation>下一首</translation>
    </message>
    <message>
      <source>Previous Song</source>
      <translation>上一首</translation>
    </message>
    <message>
      <source>Stop Playing</source>
      <translation>停止播放</translation>
    </message>
    <message>
      <source>Mute</source>
      <translation>静音</translation>
    </message>
    <message>
      <source>Volume Up</source>
      <translation>音量加</translation>
    </message>
    <message>
      <source>Volume Down</source>
      <translation>音量减</translation>
    </message>
    <message>
      <source>Mail</source>
      <translation>邮件</translation>
    </message>
    <message>
      <source>Calculator</source>
      <translation>计算器</translation>
    </message>
    <message>
      <source>My Computer</source>
      <translation>我的电脑</translation>
    </message>
    <message>
      <source>Home</source>
      <translation>主页</translation>
    </message>
    <message>
      <source>Search</source>
      <translation>搜索</translation>
    </message>
    <message>
      <source>Forward Webpage</source>
      <translation>网页前进</translation>
    </message>
    <message>
      <source>Back Webpage</source>
      <translation>网页后退</translation>
    </message>
    <message>
      <source>Stop Webpage</source>
      <translation>网页停止</translation>
    </message>
    <message>
      <source>Refresh</source>
      <translation>刷新</translation>
    </message>
    <message>
      <source>Favorites</source>
      <translation>收藏夹</translation>
    </message>
    <message>
      <source>Left Key</source>
      <translation>左键</translation>
    </message>
    <message>
      <source>Right Key</source>
      <translation>右键</translation>
    </message>
    <message>
      <source>Wheel Key</source>
      <translation>滚轮键</translation>
    </message>
    <message>
      <source>Back Key</source>
      <translation>后退键</translation>
    </message>
    <message>
      <source>Forward Key</source>
      <translation>前进键</translation>
    </message>
    <message>
      <source>Fire Key</source>
      <translation>连发键</translation>
    </message>
    <message>
      <source>report key</source>
      <translation>报点键</translation>
    </message>
    <message>
      <source>Please click the mouse button on the screen to start the settings.</source>
      <translation>请点击屏幕上的鼠标按键开始设置。</translation>
    </message>
    <message>
      <source>Mousekey</source>
      <translation>鼠标按键</translation>
    </message>
    <message>
      <source>Report Key</source>
      <translation>报点键</translation>
    </message>
    <message>
      <source>Combination Key</source>
      <translation>组合键</translation>
    </message>
    <message>
      <source>Scroll UP Or Down</source>
      <translation>上下滚动</translation>
    </message>
    <message>
      <source>Scroll Left Or Right</source>
      <translation>左右滚动</translation>
    </message>
    <message>
      <source>DPI Key</source>
      <translation>DPI 键</translation>
    </message>
    <message>
      <source>Multimedia Function</source>
      <translation>多媒体功能</translation>
    </message>
    <message>
      <source>Macro</source>
      <translation>宏</translation>
    </message>
    <message>
      <source>Number of key presses</source>
      <translation>按键次数</translation>
    </message>
    <message>
      <source>When the count is set to 0, pressing the button will continuously send messages, and releasing the button will end the process.</source>
      <translation>次数设为 0 时，按住按键将持续发送，松开按键即结束。</translation>
    </message>
    <message>
      <source>Interval time</source>
      <translation>间隔时间</translation>
    </message>
    <message>
      <source>save</source>
      <translation>保存</translation>
    </message>
    <message>
      <source>Hint</source>
      <translation>提示</translation>
    </message>
    <message>
      <source>Among all the buttons, at least one of them has the main function!</source>
      <translation>所有按键中至少要有一个保留主功能！</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Please enter the key in the input box.</source>
      <translation>请在输入框中输入按键。</translation>
    </message>
  </context>
  <context>
    <name>RenamedLabel</name>
    <message>
      <source>Configuration name</source>
      <translation>配置名称</translation>
    </message>
  </context>
  <context>
    <name>PairItem</name>
    <message>
      <source>Yes</source>
      <translation>是</translation>
    </message>
    <message>
      <source>No</source>
      <translation>否</translation>
    </message>
    <message>
      <source>Start Pairing</source>
      <translation>开始配对</translation>
    </message>
    <message>
      <source>Pairing</source>
      <translation>配对</translation>
    </message>
    <message>
      <source>The pairing process is about to start. Please make sure that the mouse is in pairing mode.</source>
      <translation>即将开始配对，请确保鼠标处于配对模式。</translation>
    </message>
    <message>
      <source>Before starting the pairing, please plug the receiver into the computer and ensure the headphones are connected to the computer in wired mode. After successful binding, the headphones will connect in 2.4G mode.</source>
      <translation>开始配对前，请将接收器插入电脑，并确保耳机以有线方式连接电脑。绑定成功后，耳机将以 2.4G 模式连接。</translation>
    </message>
    <message>
      <source>Got it</source>
      <translation>知道了</translation>
    </message>
    <message>
      <source>Start pairing...</source>
      <translation>开始配对...</translation>
    </message>
    <message>
      <source>Pairing success!</source>
      <translation>配对成功！</translation>
    </message>
    <message>
      <source>Pairing failed, please make sure both the device and the dongle are properly connected.</source>
      <translation>配对失败，请确保设备和接收器均已正确连接。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Pairing... %1 s</source>
      <translation>配对中… %1 秒</translation>
    </message>
  </context>
  <context>
    <name>PairTableModel</name>
    <message>
      <source>Device Name</source>
      <translation>设备名称</translation>
    </message>
    <message>
      <source>Device Connected</source>
      <translation>设备已连接</translation>
    </message>
    <message>
      <source>Dongle Connected</source>
      <translation>接收器已连接</translation>
    </message>
  </context>
  <context>
    <name>UpgradeCenter</name>
    <message>
      <source>Upgrade</source>
      <translation>升级</translation>
    </message>
    <message>
      <source>Firmware Upgrades</source>
      <translation>固件升级</translation>
    </message>
    <message>
      <source>Dongle Pairing</source>
      <translation>接收器配对</translation>
    </message>
    <message>
      <source>Please wait for the update check to finish.</source>
      <translation>请等待更新检查完成。</translation>
    </message>
    <message>
      <source>Please wait for the other upgrades to complete.</source>
      <translation>请等待其他升级完成。</translation>
    </message>
    <message>
      <source>Please wait for the firmware download to finish</source>
      <translation>请等待固件下载完成</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Failed to check for firmware updates: %1</source>
      <translation>检查固件更新失败：%1</translation>
    </message>
    <message>
      <source>The server address is not secure.</source>
      <translation>服务器地址不安全。</translation>
    </message>
    <message>
      <source>Failed to parse firmware information: %1</source>
      <translation>解析固件信息失败：%1</translation>
    </message>
    <message>
      <source>Check finished</source>
      <translation>检查完成</translation>
    </message>
    <message>
      <source>Download now</source>
      <translation>立即下载</translation>
    </message>
    <message>
      <source>Later</source>
      <translation>稍后</translation>
    </message>
    <message>
      <source>Download Error</source>
      <translation>下载错误</translation>
    </message>
    <message>
      <source>Firmware file broken for device %1</source>
      <translation>设备 %1 的固件文件已损坏</translation>
    </message>
    <message>
      <source>An error occurred while downloading firmware for device %1: %2</source>
      <translation>下载设备 %1 的固件时出错：%2</translation>
    </message>
    <message>
      <source>No firmware information is available for this device.</source>
      <translation>暂无此设备的固件信息。</translation>
    </message>
    <message>
      <source>The update server cannot answer at the moment. Please try again later.</source>
      <translation>更新服务器暂时无法响应，请稍后再试。</translation>
    </message>
    <message>
      <source>The identity of the update server could not be verified.</source>
      <translation>无法验证更新服务器的身份。</translation>
    </message>
    <message>
      <source>The check was interrupted.</source>
      <translation>检查已中断。</translation>
    </message>
    <message>
      <source>The update server cannot be reached. Please check the network connection.</source>
      <translation>无法连接更新服务器，请检查网络连接。</translation>
    </message>
    <message>
      <source>The update server refused the request.</source>
      <translation>更新服务器拒绝了请求。</translation>
    </message>
    <message>
      <source>The firmware for %1 is still being downloaded. Stop the download and exit ARVELO?</source>
      <translation>%1 的固件仍在下载中。是否停止下载并退出 ARVELO？</translation>
    </message>
    <message>
      <source>Exit</source>
      <translation>退出</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
  </context>
  <context>
    <name>UpgradeItem</name>
    <message>
      <source>The last upgrade was not confirmed: the module reports %1, the upgrade brings %2. Start the upgrade again.</source>
      <translation>上次升级未得到确认：模块当前报告 %1，升级版本为 %2。请重新开始升级。</translation>
    </message>
    <message>
      <source>Upgrade</source>
      <translation>升级</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Dongle &amp; Strelvo Device</source>
      <translation>接收器和 Strelvo 设备</translation>
    </message>
    <message>
      <source>Dongle</source>
      <translation>接收器</translation>
    </message>
    <message>
      <source>Strelvo Device</source>
      <translation>Strelvo 设备</translation>
    </message>
    <message>
      <source>Unknown</source>
      <translation>未知</translation>
    </message>
    <message>
      <source>Check Update</source>
      <translation>检查更新</translation>
    </message>
    <message>
      <source>Download</source>
      <translation>下载</translation>
    </message>
    <message>
      <source>Start Upgrade</source>
      <translation>开始升级</translation>
    </message>
    <message>
      <source>Failed</source>
      <translation>失败</translation>
    </message>
    <message>
      <source>Checking…</source>
      <translation>正在检查…</translation>
    </message>
  </context>
  <context>
    <name>UpgradeItem_JL_backup</name>
    <message>
      <source>%1 %2</source>
      <comment>result, then the advice after it</comment>
      <translation>%1%2</translation>
    </message>
    <message>
      <source>Upgrade</source>
      <translation>升级</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Please complete the upgrade that failed last time first.</source>
      <translation>请先完成上次失败的升级。</translation>
    </message>
    <message>
      <source>Synchronous upgrade verification failed. Please connect your earbuds and try again.</source>
      <translation>同步升级校验失败，请连接耳机后重试。</translation>
    </message>
    <message>
      <source>Battery level is below 20%, upgrade cannot be performed. Please charge the device and try again.</source>
      <translation>电量低于 20%，无法升级。请为设备充电后重试。</translation>
    </message>
    <message>
      <source>The current version is already the latest, so upgrading is not recommended. Are you sure you want to force a firmware overwrite?</source>
      <translation>当前版本已是最新，不建议升级。确定要强制覆盖固件吗？</translation>
    </message>
    <message>
      <source>Please plug the dongle into the USB port on the main panel of the computer to ensure stable communication.</source>
      <translation>请将接收器插入电脑主板上的 USB 接口，以确保通信稳定。</translation>
    </message>
    <message>
      <source>Please update ARVELO to the latest version to ensure the safety of the firmware upgrade.</source>
      <translation>请将 ARVELO 更新到最新版本，以确保固件升级的安全。</translation>
    </message>
    <message>
      <source>Start Upgrade</source>
      <translation>开始升级</translation>
    </message>
    <message>
      <source>Not ready yet</source>
      <translation>尚未准备好</translation>
    </message>
    <message>
      <source>Cannot load upgrade file.</source>
      <translation>无法加载升级文件。</translation>
    </message>
    <message>
      <source>Upgrade failed</source>
      <translation>升级失败</translation>
    </message>
    <message>
      <source>Help</source>
      <translation>帮助</translation>
    </message>
    <message>
      <source>Update complete,</source>
      <translation>更新完成，</translation>
    </message>
    <message>
      <source>Manually restart speaker for optimal experience.</source>
      <translation>请手动重启音箱以获得最佳体验。</translation>
    </message>
    <message>
      <source>Manually restart earbuds for optimal experience.</source>
      <translation>请手动重启耳机以获得最佳体验。</translation>
    </message>
  </context>
  <context>
    <name>UpgradeItem_JL_disk</name>
    <message>
      <source>Upgrade</source>
      <translation>升级</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Please complete the upgrade that failed last time first.</source>
      <translation>请先完成上次失败的升级。</translation>
    </message>
    <message>
      <source>Can not load the DLL file.</source>
      <translation>无法加载 DLL 文件。</translation>
    </message>
    <message>
      <source>The current version is already the latest, so upgrading is not recommended. Are you sure you want to force a firmware overwrite?</source>
      <translation>当前版本已是最新，不建议升级。确定要强制覆盖固件吗？</translation>
    </message>
    <message>
      <source>Your receiver's firmware is already up to date. Please unplug the receiver, connect your headphones to the computer, switch to sound card mode, and then continue the headphones upgrade.</source>
      <translation>接收器固件已是最新。请拔下接收器，将耳机连接到电脑并切换到声卡模式，然后继续升级耳机。</translation>
    </message>
    <message>
      <source>Please disconnect the device's USB connection when upgrading the dongle.</source>
      <translation>升级接收器时请断开设备的 USB 连接。</translation>
    </message>
    <message>
      <source>The current receiver is detected to be online. Please disconnect the receiver from the computer's USB, then power on the headphones and connect them to the computer.</source>
      <translation>检测到接收器在线。请从电脑 USB 上拔下接收器，然后打开耳机并将其连接到电脑。</translation>
    </message>
    <message>
      <source>Please plug the dongle into the USB port on the main panel of the computer to ensure stable communication.</source>
      <translation>请将接收器插入电脑主板上的 USB 接口，以确保通信稳定。</translation>
    </message>
    <message>
      <source>Please plug the speaker into the USB port on the main panel of the computer to ensure stable communication.</source>
      <translation>请将音箱插入电脑主板上的 USB 接口，以确保通信稳定。</translation>
    </message>
    <message>
      <source>Please plug the headphones into the USB port on the main panel of the computer to ensure stable communication.</source>
      <translation>请将耳机插入电脑主板上的 USB 接口，以确保通信稳定。</translation>
    </message>
    <message>
      <source>Please update ARVELO to the latest version to ensure the safety of the firmware upgrade.</source>
      <translation>请将 ARVELO 更新到最新版本，以确保固件升级的安全。</translation>
    </message>
    <message>
      <source>Start Upgrade</source>
      <translation>开始升级</translation>
    </message>
    <message>
      <source>Not ready yet</source>
      <translation>尚未准备好</translation>
    </message>
    <message>
      <source>Cannot load upgrade file.</source>
      <translation>无法加载升级文件。</translation>
    </message>
    <message>
      <source>Upgrade failed</source>
      <translation>升级失败</translation>
    </message>
    <message>
      <source>Help</source>
      <translation>帮助</translation>
    </message>
    <message>
      <source>Please plug the receiver into the computer's motherboard USB port, or try using a different data cable and attempt the upgrade again.</source>
      <translation>请将接收器插入电脑主板的 USB 接口，或更换数据线后再次尝试升级。</translation>
    </message>
    <message>
      <source>The device did not come back with the new firmware version.</source>
      <translation>升级后设备没有以新的固件版本重新连接。</translation>
    </message>
    <message>
      <source>Upgrade successful,</source>
      <translation>升级成功，</translation>
    </message>
    <message>
      <source>Please disconnect the dongle from the computer's USB, turn on the headset, and connect it to the computer to continue the upgrade.</source>
      <translation>请从电脑 USB 上拔下接收器，打开耳机并将其连接到电脑以继续升级。</translation>
    </message>
    <message>
      <source>Please turn on the speaker.</source>
      <translation>请打开音箱。</translation>
    </message>
    <message>
      <source>Please turn on the headphones.</source>
      <translation>请打开耳机。</translation>
    </message>
  </context>
  <context>
    <name>UpgradeTableModel</name>
    <message>
      <source>Device Name</source>
      <translation>设备名称</translation>
    </message>
    <message>
      <source>Module</source>
      <translation>模块</translation>
    </message>
    <message>
      <source>Current Version</source>
      <translation>当前版本</translation>
    </message>
    <message>
      <source>New Version</source>
      <translation>新版本</translation>
    </message>
  </context>
  <context>
    <name>AudioPropertiesView</name>
    <message>
      <source>Please check if the headphones are properly recognized by the system and are not disabled.</source>
      <translation>请检查系统是否已正确识别耳机，且耳机未被禁用。</translation>
    </message>
    <message>
      <source>User Manual</source>
      <translation>用户手册</translation>
    </message>
    <message>
      <source>System Audio Enhancements are not enabled</source>
      <translation>系统音频增强未开启</translation>
    </message>
    <message>
      <source>The sound effect may not work, do you want to fix the problem?</source>
      <translation>音效可能无法生效，是否立即修复？</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Failed to enable audio enhancements</source>
      <translation>无法开启音频增强</translation>
    </message>
    <message>
      <source>Please try to enable it manually in the system settings.</source>
      <translation>请尝试在系统设置中手动开启。</translation>
    </message>
    <message>
      <source>Help</source>
      <translation>帮助</translation>
    </message>
    <message>
      <source>No audio device detected</source>
      <translation>未检测到音频设备</translation>
    </message>
  </context>
  <context>
    <name>ComboBoxConfig</name>
    <message>
      <source>New Configuration</source>
      <translation>新建配置</translation>
    </message>
    <message>
      <source>Please enter the name of the configuration file</source>
      <translation>请输入配置文件名称</translation>
    </message>
    <message>
      <source>Configuration name</source>
      <translation>配置名称</translation>
    </message>
    <message>
      <source>Delete Configuration</source>
      <translation>删除配置</translation>
    </message>
    <message>
      <source>The default configuration file cannot be deleted!</source>
      <translation>默认配置文件不能删除！</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Are you sure you want to delete this configuration?</source>
      <translation>确定要删除此配置吗？</translation>
    </message>
    <message>
      <source>Delete</source>
      <translation>删除</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
    <message>
      <source>Hint</source>
      <translation>提示</translation>
    </message>
    <message>
      <source>The default configuration file cannot be renamed!</source>
      <translation>默认配置文件不能重命名！</translation>
    </message>
    <message>
      <source>Add configuration</source>
      <translation>添加配置</translation>
    </message>
    <message>
      <source>Select configuration</source>
      <translation>选择配置</translation>
    </message>
    <message>
      <source>Right-click to rename the configuration.</source>
      <translation>右键单击可重命名配置。</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>警告</translation>
    </message>
    <message>
      <source>The configuration could not be copied: it could not be stored itself. No configuration was added.</source>
      <translation>无法复制该配置：它本身未能保存。未添加任何配置。</translation>
    </message>
  </context>
  <context>
    <name>ComboConfigListView</name>
    <message>
      <source>Configuration name</source>
      <translation>配置名称</translation>
    </message>
  </context>
  <context>
    <name>ConfigMgr</name>
    <message>
      <source>Default</source>
      <translation>默认</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>警告</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>The configuration store could not be read. It was kept as %1, and a new, empty store was started.</source>
      <translation>配置存储无法读取。已将其保留为 %1，并新建了一个空的配置存储。</translation>
    </message>
    <message>
      <source>Some configurations in the configuration store could not be read. They are not shown and were left unchanged.</source>
      <translation>配置存储中的部分配置无法读取。这些配置不会显示，也未被修改。</translation>
    </message>
    <message>
      <source>A configuration file could not be read in full. It was kept as %1; what could be read is used, and default settings in place of the rest.</source>
      <translation>某个配置文件无法完整读取。已将其保留为 %1；可读取的设置照常使用，其余设置使用默认值。</translation>
    </message>
    <message>
      <source>it is a file, not a folder</source>
      <translation>它是一个文件，而不是文件夹</translation>
    </message>
    <message>
      <source>the program has no rights to read and write in it</source>
      <translation>程序没有在其中读写的权限</translation>
    </message>
    <message>
      <source>the folder cannot be made</source>
      <translation>无法创建该文件夹</translation>
    </message>
    <message>
      <source>the store cannot be bound to its folder</source>
      <translation>无法将配置库绑定到其文件夹</translation>
    </message>
    <message>
      <source>The configuration folder %1 could not be used: %2. It was kept as %3, and a new, empty configuration store was started.</source>
      <translation>配置文件夹 %1 无法使用：%2。已将其保留为 %3，并新建了一个空的配置存储。</translation>
    </message>
    <message>
      <source>The configuration store %1 could not be opened: %2. Configurations cannot be used until the program is started again.</source>
      <translation>配置存储 %1 无法打开：%2。在程序重新启动之前无法使用配置。</translation>
    </message>
    <message>
      <source>The configuration store %1 could not be opened: %2. What stands there could not be moved aside, so configurations cannot be used until the program is started again.</source>
      <translation>配置存储 %1 无法打开：%2。该位置上的内容无法移开，因此在程序重新启动之前无法使用配置。</translation>
    </message>
    <message>
      <source>it is a folder, not a file</source>
      <translation>它是一个文件夹，而不是文件</translation>
    </message>
    <message>
      <source>it is not a regular file</source>
      <translation>它不是普通文件</translation>
    </message>
    <message>
      <source>The configuration store %1 could not be opened: %2. What stood there was kept as %3, and a new, empty store was started.</source>
      <translation>配置存储 %1 无法打开：%2。该位置上原有的内容已保留为 %3，并新建了一个空的配置存储。</translation>
    </message>
    <message>
      <source>The configuration store %1 names no configuration, so the configuration files in its folder are not listed. They were left as they are.</source>
      <translation>配置存储 %1 中没有任何配置，因此其文件夹中的配置文件不会列出。这些文件保持原样，未被改动。</translation>
    </message>
    <message>
      <source>Configuration files that no configuration in the store names were kept in %1 under new names: %2.</source>
      <translation>配置存储中没有任何配置引用的配置文件已以新名称保留在 %1 中：%2。</translation>
    </message>
    <message>
      <source>The configuration cannot be made: the configuration store %1 is not open (%2).</source>
      <translation>无法创建配置：配置存储 %1 未打开（%2）。</translation>
    </message>
    <message>
      <source>it could not be opened</source>
      <translation>无法打开</translation>
    </message>
    <message>
      <source>The configuration could not be saved: %1. The file keeps its previous settings.</source>
      <translation>无法保存配置：%1。文件保留之前的设置。</translation>
    </message>
    <message>
      <source>A configuration file could not be read: %1. It was kept as %2, and default settings are used in its place.</source>
      <translation>无法读取配置文件：%1。原文件已保存为 %2，将使用默认设置代替。</translation>
    </message>
    <message>
      <source>A configuration file could not be read: %1. It was kept as %2, and its backup from an earlier save is used in its place.</source>
      <translation>无法读取配置文件：%1。原文件已保存为 %2，将使用之前保存的备份代替。</translation>
    </message>
    <message>
      <source>The configuration file %1 was empty. Its backup from an earlier save is used in its place.</source>
      <translation>配置文件 %1 为空。将使用之前保存的备份代替。</translation>
    </message>
    <message>
      <source>The configuration could not be renamed: %1. It keeps its previous name.</source>
      <translation>无法重命名配置：%1。配置保留原来的名称。</translation>
    </message>
    <message>
      <source>The configuration could not be made: %1. No configuration was added.</source>
      <translation>无法创建配置：%1。未添加任何配置。</translation>
    </message>
    <message>
      <source>the disk is full</source>
      <translation>磁盘已满</translation>
    </message>
    <message>
      <source>the configuration store cannot be written</source>
      <translation>无法写入配置存储</translation>
    </message>
    <message>
      <source>the configuration could not be put into JSON</source>
      <translation>无法将配置转换为 JSON</translation>
    </message>
    <message>
      <source>%1 cannot be read (%2) nor moved aside</source>
      <translation>%1 无法读取（%2），也无法移到一旁</translation>
    </message>
    <message>
      <source>not a JSON object</source>
      <translation>不是 JSON 对象</translation>
    </message>
  </context>
  <context>
    <name>ConfigView</name>
    <message>
      <source>New</source>
      <translation>新建</translation>
    </message>
    <message>
      <source>Rename</source>
      <translation>重命名</translation>
    </message>
    <message>
      <source>Delete</source>
      <translation>删除</translation>
    </message>
    <message>
      <source>Duplicate</source>
      <translation>复制</translation>
    </message>
    <message>
      <source>Copy</source>
      <translation>副本</translation>
    </message>
  </context>
  <context>
    <name>InsertKeyDialog</name>
    <message>
      <source>Please press a key</source>
      <translation>请按下一个按键</translation>
    </message>
    <message>
      <source>Save</source>
      <translation>保存</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>取消</translation>
    </message>
  </context>
  <context>
    <name>JMMousePropertiesVies</name>
    <message>
      <source>Please wait for the data to load completely...</source>
      <translation>请等待数据加载完成……</translation>
    </message>
    <message>
      <source>User Manual</source>
      <translation>用户手册</translation>
    </message>
  </context>
  <context>
    <name>PropertyDockLedCommon</name>
    <message>
      <source>Already</source>
      <translation>已</translation>
    </message>
    <message>
      <source>Synchronized</source>
      <translation>同步</translation>
    </message>
    <message>
      <source>If you need to modify the lighting effects of this device, please first cancel the device synchronization status.</source>
      <translation>如需修改此设备的灯效，请先取消设备的同步状态。</translation>
    </message>
    <message>
      <source>Open Light</source>
      <translation>开启灯光</translation>
    </message>
    <message>
      <source>Open Microphone Light</source>
      <translation>开启麦克风灯光</translation>
    </message>
    <message>
      <source>Lighting effects</source>
      <translation>灯光效果</translation>
    </message>
    <message>
      <source>Brightness</source>
      <translation>亮度</translation>
    </message>
    <message>
      <source>Speed</source>
      <translation>速度</translation>
    </message>
    <message>
      <source>Color selection</source>
      <translation>颜色选择</translation>
    </message>
    <message>
      <source>Quick colors</source>
      <translation>预设颜色</translation>
    </message>
    <message>
      <source>Custom colors</source>
      <translation>自定义颜色</translation>
    </message>
    <message>
      <source>Hint</source>
      <translation>提示</translation>
    </message>
    <message>
      <source>The headphone battery is below 10%, lighting function is temporarily unavailable.</source>
      <translation>耳机电量低于 10%，灯效功能暂不可用。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Dock Light</source>
      <translation>底座灯效</translation>
    </message>
  </context>
  <context>
    <name>PropertyEQ</name>
    <message>
      <source>EQ</source>
      <translation>均衡器</translation>
    </message>
    <message>
      <source>ARVELO Preset</source>
      <translation>ARVELO 预设</translation>
    </message>
    <message>
      <source>Custom EQ</source>
      <translation>自定义均衡器</translation>
    </message>
    <message>
      <source>Custom</source>
      <translation>自定义</translation>
    </message>
    <message>
      <source>Save As</source>
      <translation>另存为</translation>
    </message>
    <message>
      <source>Restore</source>
      <translation>恢复默认</translation>
    </message>
    <message>
      <source>The adjusted EQ has not been saved. Please click the</source>
      <translation>调整后的均衡器尚未保存，请点击</translation>
    </message>
    <message>
      <source> 'Save As' </source>
      <translation> “另存为” </translation>
    </message>
    <message>
      <source>button to prevent data loss when switching pages.</source>
      <translation>按钮，以免切换页面时丢失数据。</translation>
    </message>
    <message>
      <source>The name already exists!</source>
      <translation>名称已存在！</translation>
    </message>
    <message>
      <source>Equalizer</source>
      <translation>均衡器</translation>
    </message>
    <message>
      <source>Equalizer tip capture</source>
      <translation>调节各频段以优化麦克风音色，打造个性化的人声效果。</translation>
    </message>
    <message>
      <source>Equalizer tip render</source>
      <translation>调节各频段以微调声音：提升低频让脚步声和冲击声更有力，提升高频带来丰富细节和环境线索。打造个性化音效，获得更强的沉浸感和游戏感知。</translation>
    </message>
    <message>
      <source>When the equalizer is turned on, the onboard sound is disabled; when it is turned off, the onboard sound is automatically enabled.</source>
      <translation>开启均衡器后将关闭板载音效；关闭均衡器后将自动恢复板载音效。</translation>
    </message>
    <message>
      <source>This feature is only applicable to the game channel.</source>
      <translation>此功能仅适用于游戏声道。</translation>
    </message>
    <message>
      <source>Game</source>
      <translation>游戏</translation>
    </message>
    <message>
      <source>Music</source>
      <translation>音乐</translation>
    </message>
    <message>
      <source>Movie</source>
      <translation>电影</translation>
    </message>
    <message>
      <source>Add Custom EQ</source>
      <translation>添加自定义均衡器</translation>
    </message>
    <message>
      <source>Enter EQ name</source>
      <translation>输入均衡器名称</translation>
    </message>
    <message>
      <source>Copy Failed</source>
      <translation>复制失败</translation>
    </message>
    <message>
      <source>No custom EQ config selected.</source>
      <translation>未选择自定义均衡器配置。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Part of your custom EQ file could not be read; what could be read is shown. The file was kept as %1.</source>
      <translation>部分自定义均衡器文件无法读取，已显示可读取的内容。原文件已保存为 %1。</translation>
    </message>
    <message>
      <source>Your custom EQs could not be read. The file was kept as %1.</source>
      <translation>无法读取您的自定义均衡器。原文件已保存为 %1。</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>警告</translation>
    </message>
    <message>
      <source>Your custom EQs could not be saved: %1. The file keeps the ones saved before; the program keeps your changes, marked as not saved, and saves them as soon as that is possible again.</source>
      <translation>无法保存您的自定义均衡器：%1。文件保留之前保存的内容；程序会保留您的更改并标记为未保存，一旦可以保存将立即保存。</translation>
    </message>
    <message>
      <source>custom EQs: %1</source>
      <translation>自定义均衡器：%1</translation>
    </message>
    <message>
      <source>%1 cannot be read, so it is not written over</source>
      <translation>%1 无法读取，因此不会被覆盖</translation>
    </message>
    <message>
      <source>the folder %1 cannot be made (%2)</source>
      <translation>无法创建文件夹 %1（%2）</translation>
    </message>
  </context>
  <context>
    <name>PropertyLedCommon</name>
    <message>
      <source>Already</source>
      <translation>已</translation>
    </message>
    <message>
      <source>Synchronized</source>
      <translation>同步</translation>
    </message>
    <message>
      <source>If you need to modify the lighting effects of this device, please first cancel the device synchronization status.</source>
      <translation>如需修改此设备的灯效，请先取消设备的同步状态。</translation>
    </message>
    <message>
      <source>Open Light</source>
      <translation>开启灯光</translation>
    </message>
    <message>
      <source>Open Microphone Light</source>
      <translation>开启麦克风灯光</translation>
    </message>
    <message>
      <source>Lighting effects</source>
      <translation>灯光效果</translation>
    </message>
    <message>
      <source>Brightness</source>
      <translation>亮度</translation>
    </message>
    <message>
      <source>Speed</source>
      <translation>速度</translation>
    </message>
    <message>
      <source>Color selection</source>
      <translation>颜色选择</translation>
    </message>
    <message>
      <source>Quick colors</source>
      <translation>预设颜色</translation>
    </message>
    <message>
      <source>Custom colors</source>
      <translation>自定义颜色</translation>
    </message>
    <message>
      <source>Hint</source>
      <translation>提示</translation>
    </message>
    <message>
      <source>The headphone battery is below 10%, lighting function is temporarily unavailable.</source>
      <translation>耳机电量低于 10%，灯效功能暂不可用。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>Light</source>
      <translation>灯效</translation>
    </message>
  </context>
  <context>
    <name>PropertyMicVolume</name>
    <message>
      <source>Volume</source>
      <translation>音量</translation>
    </message>
    <message>
      <source>Magic Voice maybe not available when AI Noise Reduction is enabled.</source>
      <translation>开启 AI 降噪时，魔音可能无法使用。</translation>
    </message>
    <message>
      <source>Enable Noise Reduction</source>
      <translation>开启 AI 降噪</translation>
    </message>
    <message>
      <source>Enable Capture Noise Reduction Tip</source>
      <translation>抑制背景噪声、突出您的声音，让拾音更清晰，减少环境干扰。</translation>
    </message>
    <message>
      <source>Enable Magic Voice</source>
      <translation>魔音</translation>
    </message>
    <message>
      <source>Monster</source>
      <translation>怪兽</translation>
    </message>
    <message>
      <source>Cartoon</source>
      <translation>卡通</translation>
    </message>
    <message>
      <source>Male</source>
      <translation>男声</translation>
    </message>
    <message>
      <source>Female</source>
      <translation>女声</translation>
    </message>
    <message>
      <source>Microphone Auto Gain</source>
      <translation>麦克风增强</translation>
    </message>
    <message>
      <source>Microphone Auto Gain tip</source>
      <translation>提高麦克风灵敏度，让输出的声音更清晰、更响亮。</translation>
    </message>
    <message>
      <source>Microphone Volume</source>
      <translation>麦克风音量</translation>
    </message>
    <message>
      <source>Microphone Volume with wire control tip</source>
      <translation>可通过线控开启或关闭麦克风静音</translation>
    </message>
    <message>
      <source>Microphone Volume tip</source>
      <translation>麦克风音量</translation>
    </message>
    <message>
      <source>Monitor</source>
      <translation>麦克风监听</translation>
    </message>
    <message>
      <source>Monitor tip</source>
      <translation>实时回放麦克风输入的声音</translation>
    </message>
    <message>
      <source>Monitor Volume Left</source>
      <translation>监听 - 左</translation>
    </message>
    <message>
      <source>Monitor Volume Right</source>
      <translation>监听 - 右</translation>
    </message>
    <message>
      <source>Microphone Echo</source>
      <translation>回声消除</translation>
    </message>
    <message>
      <source>Microphone Echo tip</source>
      <translation>消除回声，提升语音和通话质量。</translation>
    </message>
    <message>
      <source>Microphone Echo Level</source>
      <translation>消除强度</translation>
    </message>
  </context>
  <context>
    <name>PropertyMouseDPISet</name>
    <message>
      <source>Performance Settings</source>
      <translation>性能设置</translation>
    </message>
    <message>
      <source>Report Rate Set</source>
      <translation>回报率</translation>
    </message>
    <message>
      <source>The frequency at which the mouse reports information to the computer</source>
      <translation>鼠标向电脑报告位置信息的频率</translation>
    </message>
    <message>
      <source>mode selection</source>
      <translation>模式选择</translation>
    </message>
    <message>
      <source>Silent altitude</source>
      <translation>静默高度</translation>
    </message>
    <message>
      <source>Wave control</source>
      <translation>波纹控制</translation>
    </message>
    <message>
      <source>Correct the wavy jitter</source>
      <translation>修正波纹状抖动</translation>
    </message>
    <message>
      <source>Linear Correction</source>
      <translation>直线修正</translation>
    </message>
    <message>
      <source>Correct the straight line trajectory</source>
      <translation>修正直线轨迹</translation>
    </message>
    <message>
      <source>Motion Sync</source>
      <translation>运动同步</translation>
    </message>
    <message>
      <source>Smooth correction algorithm</source>
      <translation>平滑修正算法</translation>
    </message>
    <message>
      <source>Peak Performance</source>
      <translation>巅峰性能</translation>
    </message>
    <message>
      <source>The sensor LED is highlighAnglesnapping in maximum performans</source>
      <translation>传感器灯保持高亮，发挥最高性能</translation>
    </message>
    <message>
      <source>Min</source>
      <translation>分钟</translation>
    </message>
    <message>
      <source>s</source>
      <translation>秒</translation>
    </message>
    <message>
      <source>Fury Mode</source>
      <translation>狂暴模式</translation>
    </message>
    <message>
      <source>The sensor's scanning frame rate is 20,000 frames per second. The high frame rate enables more precise mouse positioning, but it also results in higher power consumption.</source>
      <translation>传感器扫描帧率为每秒 20000 帧。高帧率让鼠标定位更精准，但耗电也会更高。</translation>
    </message>
    <message>
      <source>DPI Quantity</source>
      <translation>DPI 档位数</translation>
    </message>
    <message>
      <source>Adjustable parameters</source>
      <translation>可调参数</translation>
    </message>
    <message>
      <source>The DPI sensitivity of the mouse can be adjusted in the driver settings. When using the mouse, you can quickly switch the sensitivity by pressing the DPI key.</source>
      <translation>可在驱动设置中调节鼠标的 DPI 灵敏度。使用鼠标时，按下 DPI 键即可快速切换灵敏度。</translation>
    </message>
    <message>
      <source>Slow</source>
      <translation>慢</translation>
    </message>
    <message>
      <source>Quick</source>
      <translation>快</translation>
    </message>
  </context>
  <context>
    <name>PropertyMouseOtherSet</name>
    <message>
      <source>System Mouse Property</source>
      <translation>系统鼠标属性</translation>
    </message>
    <message>
      <source>Built-in Settings</source>
      <translation>内置设置</translation>
    </message>
    <message>
      <source>Sleep Mode</source>
      <translation>休眠模式</translation>
    </message>
    <message>
      <source>Mouse sleep time after stopping</source>
      <translation>鼠标停止操作后进入休眠的时间</translation>
    </message>
    <message>
      <source>Min</source>
      <translation>分钟</translation>
    </message>
    <message>
      <source>Other</source>
      <translation>其他</translation>
    </message>
    <message>
      <source>Mouse properties</source>
      <translation>鼠标属性</translation>
    </message>
    <message>
      <source>Advanced Setup</source>
      <translation>高级设置</translation>
    </message>
    <message>
      <source>Long-distance mode</source>
      <translation>远距离模式</translation>
    </message>
    <message>
      <source>In the long-distance mode,&lt;br&gt; the distance is farther and the anti-interference ability is stronger. However, the corresponding working current will increase and the usage time will be shortened.</source>
      <translation>远距离模式下，&lt;br&gt;连接距离更远、抗干扰能力更强，但工作电流会相应增大，使用时间会缩短。</translation>
    </message>
    <message>
      <source>Set Default</source>
      <translation>恢复默认</translation>
    </message>
    <message>
      <source>Device Info</source>
      <translation>设备信息</translation>
    </message>
    <message>
      <source>Receiver Firmware Version</source>
      <translation>接收器固件版本</translation>
    </message>
    <message>
      <source>Mouse Firmware Version</source>
      <translation>鼠标固件版本</translation>
    </message>
    <message>
      <source>Reset Device</source>
      <translation>恢复出厂设置</translation>
    </message>
    <message>
      <source>Hint</source>
      <translation>提示</translation>
    </message>
    <message>
      <source>The device has returned to its default settings.</source>
      <translation>设备已恢复默认设置。</translation>
    </message>
    <message>
      <source>The device could not be returned to its default settings.</source>
      <translation>设备未能恢复默认设置。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>The system's mouse settings could not be opened: no mouse settings program of the desktop could be started.</source>
      <translation>无法打开系统的鼠标设置：未能启动桌面的鼠标设置程序。</translation>
    </message>
  </context>
  <context>
    <name>PropertyVolume</name>
    <message>
      <source>Volume</source>
      <translation>音量</translation>
    </message>
    <message>
      <source>Volume adjustment</source>
      <translation>音量</translation>
    </message>
    <message>
      <source>Volume adjustment tip</source>
      <translation>调节音量</translation>
    </message>
    <message>
      <source>Front volume adjustment</source>
      <translation>前置音量</translation>
    </message>
    <message>
      <source>Front volume adjustment tip</source>
      <translation>分别调节左右前置声道的音量。</translation>
    </message>
    <message>
      <source>Left</source>
      <translation>左</translation>
    </message>
    <message>
      <source>Right</source>
      <translation>右</translation>
    </message>
    <message>
      <source>Chat Volume adjustment</source>
      <translation>通话声道</translation>
    </message>
    <message>
      <source>Chat Volume adjustment tip</source>
      <translation>语音聊天声道</translation>
    </message>
    <message>
      <source>Game Volume adjustment</source>
      <translation>游戏声道</translation>
    </message>
    <message>
      <source>Game Volume adjustment tip</source>
      <translation>游戏/音乐声道</translation>
    </message>
    <message>
      <source>Enable Noise Reduction</source>
      <translation>开启 AI 降噪</translation>
    </message>
    <message>
      <source>Enable Render Noise Reduction Tip</source>
      <translation>抑制播放声音中的背景噪声，让人声和游戏音效更清晰。</translation>
    </message>
    <message>
      <source>Enable Game Noise Reduction</source>
      <translation>游戏声道 AI 降噪</translation>
    </message>
    <message>
      <source>Enable Chat Noise Reduction</source>
      <translation>通话声道 AI 降噪</translation>
    </message>
    <message>
      <source>This feature is only applicable to the chat channel.</source>
      <translation>此功能仅适用于通话声道。</translation>
    </message>
    <message>
      <source>Smart volume</source>
      <translation>智能音量</translation>
    </message>
    <message>
      <source>Smart volume tip</source>
      <translation>自动平衡响亮与轻柔的段落，让音量保持平稳，无需频繁调节。</translation>
    </message>
    <message>
      <source>Audio brilliant</source>
      <translation>音频亮化</translation>
    </message>
    <message>
      <source>Audio brilliant tip</source>
      <translation>还原压缩损失的高频细节，让声音更明亮、更通透。</translation>
    </message>
    <message>
      <source>Dynamic bass</source>
      <translation>动态低音</translation>
    </message>
    <message>
      <source>Dynamic bass tip</source>
      <translation>增强截止频率以下的低频，让低音更深沉、更有力。</translation>
    </message>
    <message>
      <source>Voice clarity</source>
      <translation>人声清晰</translation>
    </message>
    <message>
      <source>Voice clarity tip</source>
      <translation>优化人声频段并减少背景干扰，使拾取的语音纯净清晰。</translation>
    </message>
    <message>
      <source>Smart volume level</source>
      <translation>智能音量强度</translation>
    </message>
    <message>
      <source>Smart volume mode</source>
      <translation>智能音量模式</translation>
    </message>
    <message>
      <source>Music</source>
      <translation>音乐</translation>
    </message>
    <message>
      <source>High Dynamic</source>
      <translation>高动态</translation>
    </message>
    <message>
      <source>Speech</source>
      <translation>语音</translation>
    </message>
    <message>
      <source>Low Dynamic</source>
      <translation>低动态</translation>
    </message>
    <message>
      <source>Audio brilliant level</source>
      <translation>音频亮化强度</translation>
    </message>
    <message>
      <source>Dynamic bass level</source>
      <translation>动态低音强度</translation>
    </message>
    <message>
      <source>Cut off frequency</source>
      <translation>截止频率</translation>
    </message>
    <message>
      <source>Voice clarity level</source>
      <translation>人声清晰强度</translation>
    </message>
    <message>
      <source>Noise suppression level</source>
      <translation>降噪强度</translation>
    </message>
  </context>
  <context>
    <name>PropertyVolumeObelyx</name>
    <message>
      <source>Volume</source>
      <translation>音量</translation>
    </message>
    <message>
      <source>Volume adjustment</source>
      <translation>音量</translation>
    </message>
    <message>
      <source>Microphone Volume</source>
      <translation>麦克风音量</translation>
    </message>
  </context>
  <context>
    <name>OpenInBrowser</name>
    <message>
      <source>Cannot open a web browser</source>
      <translation>无法打开网页浏览器</translation>
    </message>
    <message>
      <source>Please open this address in your browser:</source>
      <translation>请在浏览器中打开以下地址：</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
  </context>
  <context>
    <name>ProgramLifecycle</name>
    <message>
      <source>Warning</source>
      <translation>警告</translation>
    </message>
    <message>
      <source>The log cannot be written: %1. The program goes on without a log.</source>
      <translation>无法写入日志：%1。程序将在没有日志的情况下继续运行。</translation>
    </message>
    <message>
      <source>Your folder %1 was moved, replaced or removed while the program ran. From now on this run keeps your data in the folder that stands at %1 now, as the next start reads it.</source>
      <translation>程序运行期间，您的文件夹 %1 被移动、替换或删除。从现在起，本次运行将您的数据保存在 %1 处现在的文件夹中，下次启动时也从那里读取。</translation>
    </message>
    <message>
      <source>Your folder %1 was moved or replaced while the program ran, and what stands at its place now is not used: %2. This run keeps your data in the folder it opened at start, which is now %3.</source>
      <translation>程序运行期间，您的文件夹 %1 被移动或替换，而现在位于该处的内容不会被使用：%2。本次运行将您的数据保存在启动时打开的文件夹中，它现在位于 %3。</translation>
    </message>
    <message>
      <source>Your folder %1 was removed while the program ran and cannot be made again: %2. Your changes are kept only until the program ends.</source>
      <translation>程序运行期间，您的文件夹 %1 被删除，且无法重新创建：%2。您的更改只保留到程序结束。</translation>
    </message>
    <message>
      <source>The settings could not be saved to %1: %2. The changes are kept while the program runs and saved as soon as that is possible.</source>
      <translation>无法将设置保存到 %1：%2。更改在程序运行期间保留，并会在可以保存时立即保存。</translation>
    </message>
    <message>
      <source>The shared package folder %1 belongs to the user %2, who can rename or remove the other members' packages in it. Ask root to create it for the group: install -d -g %3 -m 3775 %1</source>
      <translation>共享的资源包文件夹 %1 属于用户 %2，该用户可以重命名或删除其他成员放在其中的资源包。请让 root 为该组创建此文件夹：install -d -g %3 -m 3775 %1</translation>
    </message>
    <message>
      <source>Your settings file %1 is a link into a folder that other users can change (%2), so the program does not follow it. The link could not be moved aside: the settings of this run are not saved.</source>
      <translation>您的设置文件 %1 是指向其他用户可以更改的文件夹的链接（%2），因此程序不会跟随该链接。该链接无法移到一旁：本次运行的设置不会被保存。</translation>
    </message>
    <message>
      <source>Your settings file %1 is a link into a folder that other users can change (%2), so the program does not follow it. The link was kept as %3, and default settings are used.</source>
      <translation>您的设置文件 %1 是指向其他用户可以更改的文件夹的链接（%2），因此程序不会跟随该链接。该链接已保留为 %3，并改用默认设置。</translation>
    </message>
    <message>
      <source>Your settings file %1 is a link to %2, which cannot be used (%3) and could not be kept aside. The link and what it leads to are left as they are: the settings of this run are not saved.</source>
      <translation>您的设置文件 %1 是指向 %2 的链接，该目标无法使用（%3），也无法移到一旁保存。该链接及其指向的内容保持原样：本次运行的设置不会被保存。</translation>
    </message>
    <message>
      <source>The shared package folder %1 is a link, made by the user %2, that can lead to other files, your own among them. The program does not follow it and keeps the packages in your own folder. Ask root to remove it and create the folder for the group: install -d -g %3 -m 3775 %1</source>
      <translation>共享的资源包文件夹 %1 是用户 %2 创建的链接，可能指向其他文件，包括您自己的文件。程序不会跟随该链接，资源包将保存在您自己的文件夹中。请让 root 删除该链接，并为该组创建此文件夹：install -d -g %3 -m 3775 %1</translation>
    </message>
    <message>
      <source>The shared package folder %1 is not a folder. The program does not use it and keeps the packages in your own folder. Ask root to remove it and create the folder for the group: install -d -g %2 -m 3775 %1</source>
      <translation>共享的资源包文件夹 %1 不是文件夹。程序不会使用它，资源包将保存在您自己的文件夹中。请让 root 删除它，并为该组创建此文件夹：install -d -g %2 -m 3775 %1</translation>
    </message>
    <message>
      <source>The shared package folder %1 belongs to the user %2, who can rename or remove the packages in it. The program does not use it and keeps the packages in your own folder. Ask root to create it for the group: install -d -g %3 -m 3775 %1</source>
      <translation>共享的资源包文件夹 %1 属于用户 %2，该用户可以重命名或删除其中的资源包。程序不会使用它，资源包将保存在您自己的文件夹中。请让 root 为该组创建此文件夹：install -d -g %3 -m 3775 %1</translation>
    </message>
    <message>
      <source>The folder %1 is not used: %2. Nothing is read from it or written to it while the program runs.</source>
      <translation>文件夹 %1 未被使用：%2。程序运行期间不会从中读取或向其写入任何内容。</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>确定</translation>
    </message>
    <message>
      <source>No log is written there either: the program goes on without a log.</source>
      <translation>那里也不写入日志：程序在没有日志的情况下继续运行。</translation>
    </message>
    <message>
      <source>Your data folder %1 is not used: %2. Nothing is read from it, written to it or installed from it: the program runs with default settings, and this run keeps your settings only until it ends.</source>
      <translation>您的数据文件夹 %1 未被使用：%2。程序不会从中读取、向其写入或从中安装任何内容：程序以默认设置运行，本次运行仅在结束前保留您的设置。</translation>
    </message>
    <message>
      <source>%1
Then start the program again.</source>
      <translation>%1
然后重新启动程序。</translation>
    </message>
  </context>
  <context>
    <name>CustomEQItem</name>
    <message>
      <source> (not saved)</source>
      <translation>（未保存）</translation>
    </message>
    <message>
      <source>Not saved: %1</source>
      <translation>未保存：%1</translation>
    </message>
  </context>
  <context>
    <name>SafeFile</name>
    <message>
      <source>another user's file (user id %1), which the program does not take as its own</source>
      <translation>另一个用户的文件（用户 ID %1），程序不把它当作自己的文件</translation>
    </message>
    <message>
      <source>a file with %1 names (a hard link), which another user may reach too; remove the other names or copy it</source>
      <translation>一个有 %1 个名称的文件（硬链接），其他用户也可能访问它；请删除其他名称或复制该文件</translation>
    </message>
    <message>
      <source>a file others may change (mode %1); mend: chmod go-w</source>
      <translation>其他用户可以修改的文件（权限 %1）；修复：chmod go-w</translation>
    </message>
    <message>
      <source>no such file</source>
      <translation>没有此文件</translation>
    </message>
    <message>
      <source>a symbolic link</source>
      <translation>是符号链接</translation>
    </message>
    <message>
      <source>a folder</source>
      <translation>是文件夹</translation>
    </message>
    <message>
      <source>a FIFO</source>
      <translation>是 FIFO（命名管道）</translation>
    </message>
    <message>
      <source>a socket</source>
      <translation>是套接字</translation>
    </message>
    <message>
      <source>a device node</source>
      <translation>是设备节点</translation>
    </message>
    <message>
      <source>not a regular file</source>
      <translation>不是普通文件</translation>
    </message>
    <message>
      <source>%1 bytes, more than %2</source>
      <translation>%1 字节，超过 %2 字节</translation>
    </message>
    <message>
      <source>grew past %1 bytes while read</source>
      <translation>读取期间增长超过 %1 字节</translation>
    </message>
    <message>
      <source>a symbolic link not followed: %1</source>
      <translation>未跟随的符号链接：%1</translation>
    </message>
    <message>
      <source>Cannot read %1: %2</source>
      <translation>无法读取 %1：%2</translation>
    </message>
    <message>
      <source>it leads to a folder</source>
      <translation>它指向一个文件夹</translation>
    </message>
    <message>
      <source>it leads to a FIFO</source>
      <translation>它指向一个 FIFO（命名管道）</translation>
    </message>
    <message>
      <source>it leads to %1 bytes, more than %2</source>
      <translation>它指向 %1 字节的内容，超过 %2 字节</translation>
    </message>
    <message>
      <source>it leads to no regular file</source>
      <translation>它指向的不是普通文件</translation>
    </message>
    <message>
      <source>%1 grew past %2 bytes while copied</source>
      <translation>%1 在复制期间增长超过 %2 字节</translation>
    </message>
    <message>
      <source>Cannot create a temporary file for</source>
      <translation>无法为以下文件创建临时文件</translation>
    </message>
    <message>
      <source>Cannot set the mode of the temporary file for</source>
      <translation>无法设置以下文件的临时文件权限</translation>
    </message>
    <message>
      <source>Cannot write</source>
      <translation>无法写入</translation>
    </message>
    <message>
      <source>Cannot flush</source>
      <translation>无法将以下文件刷写到磁盘</translation>
    </message>
    <message>
      <source>Cannot replace</source>
      <translation>无法替换</translation>
    </message>
    <message>
      <source>Cannot check the folder of</source>
      <translation>无法检查其所在的文件夹：</translation>
    </message>
    <message>
      <source>Cannot read the symbolic link</source>
      <translation>无法读取符号链接</translation>
    </message>
    <message>
      <source>The symbolic link names a folder:</source>
      <translation>符号链接指向的是文件夹：</translation>
    </message>
    <message>
      <source>Too many symbolic links to follow from</source>
      <translation>要跟随的符号链接过多：</translation>
    </message>
    <message>
      <source>Cannot open the folder that the symbolic link points into from</source>
      <translation>无法打开符号链接所指向的文件夹：</translation>
    </message>
    <message>
      <source>%1, so nothing is read or written there:</source>
      <translation>%1，因此不在那里读取或写入任何内容：</translation>
    </message>
    <message>
      <source>not a regular file: a device; %1</source>
      <translation>不是普通文件：是设备；%1</translation>
    </message>
  </context>
  <context>
    <name>OwnFolders</name>
    <message>
      <source>other users can write in %1</source>
      <translation>其他用户可以写入 %1</translation>
    </message>
    <message>
      <source>the folder %1 is not open yet, so nothing in it is reached</source>
      <translation>文件夹 %1 尚未打开，因此不会访问其中的任何内容</translation>
    </message>
    <message>
      <source>the folder %1 is not used (%2)</source>
      <translation>文件夹 %1 未被使用（%2）</translation>
    </message>
    <message>
      <source>Cannot open the folder</source>
      <translation>无法打开文件夹</translation>
    </message>
    <message>
      <source>Cannot open the folder of</source>
      <translation>无法打开其所在的文件夹：</translation>
    </message>
    <message>
      <source>Cannot open the folder above</source>
      <translation>无法打开上一级文件夹：</translation>
    </message>
    <message>
      <source>Cannot open</source>
      <translation>无法打开</translation>
    </message>
    <message>
      <source>Cannot create the folder</source>
      <translation>无法创建文件夹</translation>
    </message>
    <message>
      <source>Cannot read the symbolic link</source>
      <translation>无法读取符号链接</translation>
    </message>
    <message>
      <source>Too many symbolic links to follow from</source>
      <translation>要跟随的符号链接过多：</translation>
    </message>
    <message>
      <source>%1 lies in %2, where other users can replace it</source>
      <translation>%1 位于 %2 中，其他用户可以替换它</translation>
    </message>
    <message>
      <source>%1 on the way is a link in %2, where other users can replace it</source>
      <translation>路径上的 %1 是 %2 中的链接，其他用户可以替换它</translation>
    </message>
    <message>
      <source>Not an absolute folder:</source>
      <translation>不是绝对路径的文件夹：</translation>
    </message>
    <message>
      <source>%1 belongs to the user %2</source>
      <translation>%1 属于用户 %2</translation>
    </message>
    <message>
      <source>every user may write in %1</source>
      <translation>所有用户都可以写入 %1</translation>
    </message>
    <message>
      <source>the group %2 may write in %1, and the account database does not show that group as yours alone</source>
      <translation>组 %2 可以写入 %1，而账户数据库未显示该组仅属于您</translation>
    </message>
    <message>
      <source>the group %2 may write in %1, and %3 is in that group</source>
      <translation>组 %2 可以写入 %1，而 %3 也在该组中</translation>
    </message>
    <message>
      <source>an access list entry of %1 lets the user %2 write in it</source>
      <translation>%1 的访问控制列表中有一项允许用户 %2 写入</translation>
    </message>
    <message>
      <source>an access list entry of %1 lets the group %2 write in it, and the account database does not show that group as yours alone</source>
      <translation>%1 的访问控制列表中有一项允许组 %2 写入，而账户数据库未显示该组仅属于您</translation>
    </message>
    <message>
      <source>an access list entry of %1 lets the group %2 write in it, and %3 is in that group</source>
      <translation>%1 的访问控制列表中有一项允许组 %2 写入，而 %3 也在该组中</translation>
    </message>
    <message>
      <source>%1 on the way is a link of another user, %2</source>
      <translation>路径上的 %1 是其他用户（%2）的链接</translation>
    </message>
    <message>
      <source>%1 belongs to another user, %2</source>
      <translation>%1 属于其他用户（%2）</translation>
    </message>
    <message>
      <source>%1: %2</source>
      <translation>%1：%2</translation>
    </message>
    <message>
      <source>Remove that link (or ask %2 or root to remove it) and make the folder yourself: rm %1</source>
      <translation>请删除该链接（或请 %2 或 root 删除它），然后自己创建该文件夹：rm %1</translation>
    </message>
    <message>
      <source>Move the folder to a place of your own, such as your home folder, or ask %2 or root to hand %1 over to you.</source>
      <translation>请将该文件夹移到您自己的位置（例如您的主文件夹），或请 %2 或 root 将 %1 交给您。</translation>
    </message>
    <message>
      <source>To mend it, run: chmod o-w %1</source>
      <translation>修复方法：运行 chmod o-w %1</translation>
    </message>
    <message>
      <source>To mend it, run: chmod g-w %1</source>
      <translation>修复方法：运行 chmod g-w %1</translation>
    </message>
    <message>
      <source>To mend it, run: setfacl -x u:%2 %1</source>
      <translation>修复方法：运行 setfacl -x u:%2 %1</translation>
    </message>
    <message>
      <source>To mend it, run: setfacl -x g:%2 %1</source>
      <translation>修复方法：运行 setfacl -x g:%2 %1</translation>
    </message>
    <message>
      <source>%1 %2: %3</source>
      <translation>%1 %2：%3</translation>
    </message>
    <message>
      <source>the access list of %1 cannot be read</source>
      <translation>无法读取 %1 的访问控制列表</translation>
    </message>
    <message>
      <source>To mend it, run: setfacl -b %1</source>
      <translation>修复方法：运行 setfacl -b %1</translation>
    </message>
  </context>
  <context>
    <name>SimulatedDevices</name>
    <message>
      <source>simulated devices: %1</source>
      <translation>模拟设备：%1</translation>
    </message>
  </context>
  <context>
    <name>StoredSettings</name>
    <message>
      <source>its working copy was removed and cannot be made again</source>
      <translation>其工作副本已被删除，无法重新创建</translation>
    </message>
    <message>
      <source>its working copy keeps changing under the run</source>
      <translation>其工作副本在运行期间不断被更改</translation>
    </message>
    <message>
      <source>no error</source>
      <translation>无错误</translation>
    </message>
    <message>
      <source>access error</source>
      <translation>访问错误</translation>
    </message>
    <message>
      <source>format error</source>
      <translation>格式错误</translation>
    </message>
    <message>
      <source>%1 of %2 keys read back</source>
      <translation>读回了 %2 个键中的 %1 个</translation>
    </message>
    <message>
      <source>the key %1 did not read back</source>
      <translation>键 %1 未能读回</translation>
    </message>
    <message>
      <source>the value of %1 did not read back as set</source>
      <translation>%1 的值读回时与设置的不一致</translation>
    </message>
    <message>
      <source>the settings could not be made in %1: %2</source>
      <translation>无法在 %1 中生成设置：%2</translation>
    </message>
    <message>
      <source>the settings made in %1 cannot be checked: %2</source>
      <translation>无法检查在 %1 中生成的设置：%2</translation>
    </message>
    <message>
      <source>the settings made in %1 did not read back whole (%2)</source>
      <translation>在 %1 中生成的设置未能完整读回（%2）</translation>
    </message>
    <message>
      <source>no private folder for its working copy</source>
      <translation>没有可存放其工作副本的私有文件夹</translation>
    </message>
    <message>
      <source>its working copy cannot be made: %1</source>
      <translation>无法创建其工作副本：%1</translation>
    </message>
  </context>
  <context>
    <name>StoredFile</name>
    <message>
      <source>%1 cannot be used (%2) and could not be moved aside, so it is not written over</source>
      <translation>%1 无法使用（%2），且无法移到一旁，因此不会被覆盖</translation>
    </message>
  </context>
  <context>
    <name>MacroFile</name>
    <message>
      <source>no macro</source>
      <translation>没有宏</translation>
    </message>
    <message>
      <source>The name %1 cannot be a file name</source>
      <translation>名称 %1 不能用作文件名</translation>
    </message>
    <message>
      <source>The folder %1 cannot be made: %2</source>
      <translation>无法创建文件夹 %1：%2</translation>
    </message>
  </context>
  <context>
    <name>ResourcePackage</name>
    <message>
      <source>Filelist file opening failed.</source>
      <translation>无法打开文件列表。</translation>
    </message>
    <message>
      <source>Filelist parse failed. #1</source>
      <translation>文件列表解析失败。#1</translation>
    </message>
    <message>
      <source>Filelist parse failed. #2</source>
      <translation>文件列表解析失败。#2</translation>
    </message>
    <message>
      <source>Filelist device unknown</source>
      <translation>文件列表未注明设备</translation>
    </message>
    <message>
      <source>Filelist device error: %1 not match with %2</source>
      <translation>文件列表设备错误：%1 与 %2 不符</translation>
    </message>
    <message>
      <source>Filelist version unknown</source>
      <translation>文件列表未注明版本</translation>
    </message>
    <message>
      <source>Filelist version error</source>
      <translation>文件列表版本错误</translation>
    </message>
    <message>
      <source>Check cancelled.</source>
      <translation>检查已取消。</translation>
    </message>
    <message>
      <source>File miss: %1</source>
      <translation>缺少文件：%1</translation>
    </message>
  </context>
  <context>
    <name>LogSetup</name>
    <message>
      <source>the folder %1 does not exist</source>
      <translation>文件夹 %1 不存在</translation>
    </message>
    <message>
      <source>%1 is not a folder</source>
      <translation>%1 不是文件夹</translation>
    </message>
    <message>
      <source>%1 belongs to another user</source>
      <translation>%1 属于其他用户</translation>
    </message>
    <message>
      <source>%1 is not a regular file</source>
      <translation>%1 不是普通文件</translation>
    </message>
    <message>
      <source>%1: %2</source>
      <translation>%1：%2</translation>
    </message>
    <message>
      <source>%1 cannot be opened for appending</source>
      <translation>无法以追加方式打开 %1</translation>
    </message>
  </context>
</TS>
