<%
-- Login and logout. A posted login form is processed first; a logged-in
-- visitor sees their name and a logout link (?logout=1), anyone else the
-- login form, with the reason when the last attempt failed.
local sv = qvTome.SysVar()
%><!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>qvTome</title>
<link rel="stylesheet" href="site.css">
<% sv:Init("qvtome") %>
</head>
<%
sv.vImageDir = "images"
-- ?lang=e or ?lang=n chooses the language for the rest of the session.
local choice = Request.QueryString("lang")
if choice == "e" or choice == "n" then
  Session.Value("SiteLanguage", choice)
else
  choice = (Session.Value("SiteLanguage") or ""):sub(1, 1)
end
if choice ~= "" then sv.FirstLanguage = choice end
local lang = sv.FirstLanguage

-- A login form posted to "login.lp?logout=1" logs in; it does not log out.
local logged_out = false
if Request.QueryString("logout") == "1" and Request.Form("qvTomeLogin") ~= "true"
    and sv:hasLogin() then
  sv:Logout()
  logged_out = true
end
sv:Login(true)
%>
<body>
<div class="qvHeader">
  <span class="qvLanguages"><a href="login.lp?lang=e"><%= sv:GetSystemMsg("SiteLanguageE") %></a> |
    <a href="login.lp?lang=n"><%= sv:GetSystemMsg("SiteLanguageN") %></a> |
    <a href="default.lp?lang=<%= lang %>"><img src="<%= sv.vImageDir %>mark_book.gif"
      width="16" height="16" alt=""> <%= sv:GetSystemMsg("SiteHome") %></a></span>
  <h1><%= sv:GetSystemMsg("SiteLoginTitle") %></h1>
</div>
<%
if logged_out then Response.Write(sv:GetSystemMsg("SiteLoggedOut")) end
if sv:hasLogin() then %>
<p class="qvUser"><%= sv:GetSystemMsg("SiteLoggedInAs") %>
  <b><%= Server.HTMLEncode(sv:GetUserName()) %></b>
  (<%= Server.HTMLEncode(sv:GetUserID()) %>)</p>
<p><a href="login.lp?logout=1&amp;lang=<%= lang %>"><%= sv:GetSystemMsg("SiteLogout") %></a></p>
<% else
  sv:Login()
end %>

<div class="qvFooter"><%= sv:GetSystemMsg("msgPageFoot") %></div>
</body>
</html>
